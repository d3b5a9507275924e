#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ocr/OcrEngine.h"

namespace tesseract {
class TessBaseAPI;
}

// The recognition engine on Tesseract: engines kept per language set and reused until they are
// released; with more than one engine allowed, a picture is read band by band on several engines
// at once when its lines allow the cuts.
class TesseractRecognizer final : public OcrEngine {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;

    void setParallelism(int engines) override;
    bool prepare(const QString &languages, QString *error) override;
    TextRecognizer::Result recognize(const QImage &image, const QString &languages) override;
    void releaseEngines() override;
    int idleEngines(const QString &languages) override;

private:
    // An engine and the release it was started under: one that comes back from a read after a
    // later releaseEngines() is let go instead of kept.
    struct Engine {
        std::unique_ptr<tesseract::TessBaseAPI> api;
        quint64 generation = 0;
        explicit operator bool() const { return api != nullptr; }
        tesseract::TessBaseAPI *operator->() const { return api.get(); }
    };
    Engine acquire(const QString &languages, QString *error);
    void release(const QString &languages, Engine engine);
    QList<RecognizedLine> readBand(tesseract::TessBaseAPI *api, const QImage &gray, int top, int bottom);
    QList<RecognizedLine> readInBands(Engine first, const QImage &gray, const QString &languages,
                                      int parallelism, QString *error);

    std::mutex m_mutex;
    std::map<QString, std::vector<Engine>> m_idle;
    quint64 m_generation = 0;
    std::atomic<int> m_parallelism = 1;
};
