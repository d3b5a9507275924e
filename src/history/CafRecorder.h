#pragma once

#include <QString>

#include <memory>
#include <mutex>

#include "history/RecorderSettings.h"
#include "history/RecordingInput.h"

typedef struct sf_private_tag SNDFILE;

// Records one input into one CAF file of linear PCM (libsndfile). The file is created when the
// recorder is made and completed when it stops or is destroyed.
class CafRecorder {
public:
    // Creates the file; null with *error set when the file cannot be made.
    static std::unique_ptr<CafRecorder> create(const QString &path, const RecorderSettings &settings,
                                               std::unique_ptr<RecordingInput> input, QString *error);
    ~CafRecorder();
    CafRecorder(const CafRecorder &) = delete;
    CafRecorder &operator=(const CafRecorder &) = delete;

    QString path() const { return m_path; }
    // Checks that there is something to record from.
    bool prepareToRecord();
    // Starts capture; false (with error()) when the input would not start.
    bool record();
    void stop();
    // Opens the input again into the same file, after the input ended under a recording (the
    // sound server went away and came back); false (with error()) when it would not start.
    bool restartInput();
    bool isRecording() const { return m_recording; }
    QString error() const { return m_error; }
    qint64 framesWritten() const;

private:
    CafRecorder(QString path, RecorderSettings settings, SNDFILE *file,
                std::unique_ptr<RecordingInput> input);
    void write(const qint16 *frames, qint64 count);
    void close();

    QString m_path;
    RecorderSettings m_settings;
    std::unique_ptr<RecordingInput> m_input;
    mutable std::mutex m_mutex; // guards m_file and m_frames against the capture thread
    SNDFILE *m_file;
    qint64 m_frames = 0;
    bool m_recording = false;
    QString m_error;
};
