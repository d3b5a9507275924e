#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ocr/OcrEngine.h"

namespace tesseract {
class TessBaseAPI;
}

// The recognition engine on Tesseract: engines kept per language set and reused, a picture read
// band by band on several engines at once when its lines allow the cuts.
class TesseractRecognizer final : public OcrEngine {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;

    void setParallelism(int engines) override;
    bool prepare(const QString &languages, QString *error) override;
    TextRecognizer::Result recognize(const QImage &image, const QString &languages) override;

private:
    using Engine = std::unique_ptr<tesseract::TessBaseAPI>;
    Engine acquire(const QString &languages, QString *error);
    void release(const QString &languages, Engine engine);
    QList<RecognizedLine> readBand(tesseract::TessBaseAPI *api, const QImage &gray, int top, int bottom);

    std::mutex m_mutex;
    std::map<QString, std::vector<Engine>> m_idle;
    int m_parallelism;
};
