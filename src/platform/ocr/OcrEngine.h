#pragma once

#include <QImage>
#include <QString>

#include "platform/ocr/TextRecognizer.h"

// The recognition engine behind TextRecognizer. It lives in an engine library
// (velqo_platform_ocr_engine, with Tesseract) that TextRecognizer loads when it first needs it.
class OcrEngine {
public:
    // The library and its factory: OcrEngine *create().
    static constexpr const char *libraryName = "velqo_platform_ocr_engine";
    static constexpr const char *factoryName = "velqoCreateOcrEngine";
    using Factory = OcrEngine *(*)();

    virtual ~OcrEngine() = default;
    virtual void setParallelism(int engines) = 0;
    virtual bool prepare(const QString &languages, QString *error) = 0;
    virtual TextRecognizer::Result recognize(const QImage &image, const QString &languages) = 0;
    // Lets every engine go: idle ones now, those reading when their read ends.
    virtual void releaseEngines() = 0;
    // The engines of a language set waiting for a picture.
    virtual int idleEngines(const QString &languages) = 0;
};
