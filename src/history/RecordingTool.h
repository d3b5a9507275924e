#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "history/CafPlayer.h"
#include "history/CafRecorder.h"
#include "history/RecorderSettings.h"
#include "history/RecordingInput.h"
#include "history/RecordingOutput.h"

// The one session recorder and the one player of session recordings. A recording is the file
// basePath + "/" + fileName + ".caf" (linear PCM, 2 channels, 44.1 kHz), where fileName is the
// session's start in seconds since 1970 (recordingName*). Operations report nothing to their
// callers; failures are logged and leave the tool as described. Main thread.
class RecordingTool {
public:
    static RecordingTool &shared();

    // Recordings in the user's Documents folder.
    RecordingTool();
    explicit RecordingTool(QString basePath);
    virtual ~RecordingTool();

    std::optional<RecorderSettings> recorderSeetingsDic;
    std::optional<QString> aacPath; // the file last started or deleted
    std::unique_ptr<CafRecorder> recorder;
    std::unique_ptr<CafPlayer> player;
    QString basePath;

    virtual void makeSettings();
    virtual void deleteRecording(const QString &fileName);
    // The recording's file address when a readable file exists.
    virtual std::optional<QUrl> recordingURL(const QString &fileName) const;
    virtual void stopRecording();
    virtual void play(const QString &fileName, const QString &extension);
    virtual void stopPlaying();
    void startRecording(const QString &fileName);
    // The recording under way continues from the input again (after the input ended under it);
    // false when none is under way or the input would not start.
    bool resumeRecording();

    QString recordingPath(const QString &fileName) const;

    // Live subtitle, speech recognition and headphone pages: whole seconds ("1718000000").
    static QString recordingNameWholeSeconds(double secondsSince1970);
    // Meeting window and AI interview: the shortest text that reads back as the same value,
    // always with a decimal point ("1718000000.0", "1718000000.25").
    static QString recordingNameWithFraction(double secondsSince1970);

    // Where sound comes from and goes to; replaceable (tests use in-memory devices).
    using InputFactory = std::function<std::unique_ptr<RecordingInput>()>;
    using OutputFactory = std::function<std::unique_ptr<RecordingOutput>()>;
    void setAudioDevices(InputFactory input, OutputFactory output);

private:
    InputFactory m_makeInput;
    OutputFactory m_makeOutput;
};
