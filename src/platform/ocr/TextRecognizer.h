#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ocr/RecognizedLine.h"

namespace tesseract {
class TessBaseAPI;
}

// Finds the lines of text in a picture with Tesseract. Starting an engine for a language set
// is the slow part (a second or more), so engines are kept per language set and reused; a
// picture whose lines can be cut into horizontal bands is read band by band on several
// engines at once. Safe to call from any thread; calls block until the picture is read.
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

    // How many engines read one picture at once (default: up to 4, by the machine's cores).
    void setParallelism(int engines);
    int parallelism() const { return m_parallelism; }

    // Starts the engines of a language set ahead of the first picture; false, with the reason,
    // when a pack is missing or Tesseract refuses it.
    bool prepare(const QString &languages, QString *error = nullptr);

    Result recognize(const QImage &image, const QString &languages);

    // Tesseract puts a blank between CJK characters; removes those and trims the line.
    static QString tidyLine(const QString &text);

private:
    using Engine = std::unique_ptr<tesseract::TessBaseAPI>;
    Engine acquire(const QString &languages, QString *error);
    void release(const QString &languages, Engine engine);
    QList<RecognizedLine> readBand(tesseract::TessBaseAPI *api, const QImage &gray, int top, int bottom);

    std::mutex m_mutex;
    std::map<QString, std::vector<Engine>> m_idle;
    int m_parallelism;
};
