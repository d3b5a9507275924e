#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ocr/RecognizedLine.h"

class OcrEngine;

// Finds the lines of text in a picture. Starting an engine for a language set is the slow part
// (half a second or more), so engines are kept per language set and reused until
// releaseEngines(). Each engine holds its own copy of the language models (about 60 MB for
// Chinese and English), so one engine reads a picture unless setParallelism() allows more; then a
// picture whose lines can be cut into horizontal bands is read band by band on several engines at
// once. The engine (Tesseract) is a library of its own, loaded on first use; prepareInBackground()
// does that and starts the engines ahead of the first picture. Safe to call from any thread;
// calls block until the picture is read.
class TextRecognizer {
public:
    struct Result {
        QList<RecognizedLine> lines; // top to bottom
        QString error;               // "" when the picture was read
        bool ok() const { return error.isEmpty(); }
    };

    static TextRecognizer &shared();
    TextRecognizer();
    ~TextRecognizer();

    // How many engines read one picture at once (default 1).
    void setParallelism(int engines);
    int parallelism() const { return m_parallelism; }

    // Starts the engines of a language set ahead of the first picture; false, with the reason,
    // when a pack is missing, the engine cannot be loaded or Tesseract refuses the pack.
    bool prepare(const QString &languages, QString *error = nullptr);
    // The same on a worker thread; a read of that language set meanwhile waits for it instead of
    // starting engines of its own.
    void prepareInBackground(const QString &languages);

    Result recognize(const QImage &image, const QString &languages);

    // Lets the engines go and gives their memory back, when no picture is expected for a while:
    // idle engines now, an engine that is reading when its read ends. The engine library stays
    // loaded; the next preparation or read starts engines again. Loads nothing.
    void releaseEngines();
    // How many engines of a language set wait for a picture (0 before the engine is loaded).
    int idleEngines(const QString &languages);

    // Tesseract puts a blank between CJK characters; removes those and trims the line.
    static QString tidyLine(const QString &text);

private:
    OcrEngine *engine(QString *error);

    std::mutex m_mutex;
    std::unique_ptr<OcrEngine> m_engine;
    QString m_engineError;
    std::map<QString, std::shared_future<bool>> m_preparing;
    // Preparations from before a release, waited for on destruction.
    std::vector<std::shared_future<bool>> m_released;
    int m_parallelism = 1;
};
