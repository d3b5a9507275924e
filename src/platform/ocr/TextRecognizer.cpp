/*
 * Reads text lines from pictures through one OcrEngine, created from its library on first need and
 * then kept. Reads, preparations and releases fetch that engine under m_mutex but do their slow
 * work after letting the lock go, so a long read does not hold up other callers. Background
 * preparations are shared futures keyed by language set: recognize() waits for the matching one,
 * releaseEngines() sets them aside, and the destructor waits for both groups.
 */
#include "platform/ocr/TextRecognizer.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>

#include "platform/loader/EngineLibrary.h"
#include "platform/ocr/OcrEngine.h"
#include "platform/ocr/OcrThreads.h"

namespace {
// Looks at a single UTF-16 unit, so characters stored as surrogate pairs do not count. Fullwidth
// forms do: a blank beside U+FF0C is treated like one beside an ideograph.
bool isCjk(QChar c) {
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x3000 && u <= 0x303F);
}
} // namespace

TextRecognizer &TextRecognizer::shared() {
    static TextRecognizer recognizer;
    return recognizer;
}

TextRecognizer::TextRecognizer() = default;

TextRecognizer::~TextRecognizer() {
    // A preparation still running uses this recogniser.
    for (auto &[languages, done] : m_preparing)
        done.wait();
    for (auto &done : m_released)
        done.wait();
}

void TextRecognizer::setParallelism(int engines) {
    std::lock_guard lock(m_mutex);
    // Kept even while there is no engine, since engine() applies it on creation; 0 or a negative
    // number becomes 1.
    m_parallelism = std::max(1, engines);
    if (m_engine)
        m_engine->setParallelism(m_parallelism);
}

OcrEngine *TextRecognizer::engine(QString *error) {
    std::lock_guard lock(m_mutex);
    // A failed load is tried once: the stored message has a fixed prefix, so it is non-empty even
    // without a reason and blocks another attempt.
    if (!m_engine && m_engineError.isEmpty()) {
        // OpenMP, which comes with the engine's library, reads its thread limit as it loads.
        OcrThreads::limitMathThreads();
        QString reason;
        const auto create = EngineLibrary::factory<OcrEngine::Factory>(QLatin1String(OcrEngine::libraryName),
                                                                       OcrEngine::factoryName, &reason);
        if (create) {
            m_engine.reset(create());
            m_engine->setParallelism(m_parallelism);
        } else {
            m_engineError = QStringLiteral("文字识别引擎无法加载：") + reason;
        }
    }
    if (!m_engine && error)
        *error = m_engineError;
    // The pointer stays good after the lock is gone because m_engine, once set, is not replaced or
    // reset until destruction.
    return m_engine.get();
}

bool TextRecognizer::prepare(const QString &languages, QString *error) {
    OcrEngine *e = engine(error);
    return e && e->prepare(languages, error);
}

void TextRecognizer::prepareInBackground(const QString &languages) {
    std::lock_guard lock(m_mutex);
    if (m_preparing.count(languages))
        return;
    // Shared because std::packaged_task can only be moved, while the pool's callable has to be
    // copyable.
    auto task = std::make_shared<std::packaged_task<bool()>>([this, languages] { return prepare(languages); });
    // Registered before the task starts, so a read that follows finds the future. A finished entry
    // stays and makes repeated requests do nothing until releaseEngines() clears it.
    m_preparing.emplace(languages, task->get_future().share());
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

TextRecognizer::Result TextRecognizer::recognize(const QImage &image, const QString &languages) {
    Result result;
    if (image.isNull()) {
        result.error = QStringLiteral("图片为空");
        return result;
    }
    std::shared_future<bool> preparing;
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_preparing.find(languages); it != m_preparing.end())
            preparing = it->second;
    }
    if (preparing.valid())
        preparing.wait(); // its engines are this read's
    OcrEngine *e = engine(&result.error);
    return e ? e->recognize(image, languages) : result;
}

void TextRecognizer::releaseEngines() {
    OcrEngine *loaded = nullptr;
    {
        std::lock_guard lock(m_mutex);
        for (auto &[languages, done] : m_preparing)
            m_released.push_back(done);
        m_preparing.clear();
        // Finished preparations need no waiting for, so only running ones stay in the list and it
        // does not grow with each release.
        std::erase_if(m_released, [](const std::shared_future<bool> &f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        loaded = m_engine.get();
    }
    // A preparation still running started its engines before this release: they go as it ends.
    if (loaded)
        loaded->releaseEngines();
}

int TextRecognizer::idleEngines(const QString &languages) {
    OcrEngine *loaded = nullptr;
    {
        std::lock_guard lock(m_mutex);
        loaded = m_engine.get();
    }
    return loaded ? loaded->idleEngines(languages) : 0;
}

QString TextRecognizer::tidyLine(const QString &text) {
    const QString t = text.trimmed();
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // "文 字 OCR" becomes "文字 OCR": at i = 1 the scan stops at j = 2 on a CJK character, so the
        // blank is skipped; the blank before "O" has no CJK character after it and stays.
        if (c.isSpace() && !out.isEmpty() && isCjk(out.back())) {
            qsizetype j = i;
            while (j < t.size() && t.at(j).isSpace())
                ++j;
            if (j < t.size() && isCjk(t.at(j))) {
                i = j - 1;
                continue;
            }
        }
        out.append(c.isSpace() ? QLatin1Char(' ') : c);
    }
    return out;
}
