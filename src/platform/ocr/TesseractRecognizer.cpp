#include "platform/ocr/TesseractRecognizer.h"

#include <QThreadPool>

#include <malloc.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <future>

#include "platform/ocr/OcrLanguages.h"

namespace {
// Blank rows kept around a band so the lines at its edges are read whole.
constexpr int kBandMargin = 4;
// Below this many lines a picture is read in one piece.
constexpr int kLinesPerBand = 3;

// Tesseract's OpenMP regions run on the calling thread alone. OpenMP read OMP_THREAD_LIMIT when
// it loaded, which with Qt (through libb2) is at the start of the process, before the
// application could set it; no active parallel level caps every region of this thread instead,
// the num_threads clauses Tesseract gives included. Called on each thread before it runs Tesseract.
void oneMathThread() {
    omp_set_max_active_levels(0);
}

// Rows [top, bottom) cut between lines so that no line crosses a cut, about `bands` of them.
QList<std::pair<int, int>> cutBands(QList<QRect> lines, int height, int bands) {
    std::sort(lines.begin(), lines.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    QList<std::pair<int, int>> out;
    const int perBand = std::max(kLinesPerBand, int((lines.size() + bands - 1) / bands));
    int start = 0;
    int count = 0;
    int lowest = 0; // lowest bottom edge of the lines taken so far
    for (int i = 0; i < lines.size(); ++i) {
        lowest = std::max(lowest, lines.at(i).bottom() + 1);
        ++count;
        const bool last = i + 1 == lines.size();
        if (!last && count >= perBand && lines.at(i + 1).top() >= lowest) {
            const int cut = (lowest + lines.at(i + 1).top()) / 2;
            out.append({start, cut});
            start = cut;
            count = 0;
        }
    }
    out.append({start, height});
    return out;
}
} // namespace

extern "C" OcrEngine *velqoCreateOcrEngine() {
    return new TesseractRecognizer;
}

TesseractRecognizer::TesseractRecognizer() = default;

TesseractRecognizer::~TesseractRecognizer() = default;

void TesseractRecognizer::setParallelism(int engines) {
    m_parallelism = std::max(1, engines);
}

TesseractRecognizer::Engine TesseractRecognizer::acquire(const QString &languages, QString *error) {
    {
        std::lock_guard lock(m_mutex);
        auto &idle = m_idle[languages];
        if (!idle.empty()) {
            Engine engine = std::move(idle.back());
            idle.pop_back();
            return engine;
        }
    }
    oneMathThread();
    const QString dataDir = OcrLanguages::dataPath();
    const QStringList missing = OcrLanguages::missingPacks(languages, dataDir);
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("缺少文字识别语言包：") + missing.join(QStringLiteral("、"));
        return {};
    }
    Engine engine;
    {
        std::lock_guard lock(m_mutex);
        engine.generation = m_generation;
    }
    engine.api = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(dataDir.toLocal8Bit().constData(), languages.toLatin1().constData(),
                     tesseract::OEM_LSTM_ONLY) != 0) {
        if (error)
            *error = QStringLiteral("文字识别引擎无法启动：") + languages;
        return {};
    }
    engine->SetVariable("debug_file", "/dev/null");
    return engine;
}

void TesseractRecognizer::release(const QString &languages, Engine engine) {
    if (!engine)
        return;
    engine->Clear();
    {
        std::lock_guard lock(m_mutex);
        if (engine.generation == m_generation) {
            m_idle[languages].push_back(std::move(engine));
            return;
        }
    }
    engine = {};
    malloc_trim(0);
}

void TesseractRecognizer::releaseEngines() {
    auto idle = std::make_shared<std::map<QString, std::vector<Engine>>>();
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        idle->swap(m_idle);
    }
    if (idle->empty())
        return;
    // Taking the models apart and trimming the heap costs tens of milliseconds: not on the
    // caller's thread, which is the UI's when a page closes.
    QThreadPool::globalInstance()->start([idle] {
        idle->clear();
        // The models are many small blocks; without a trim most of their pages stay with the
        // process.
        malloc_trim(0);
    });
}

int TesseractRecognizer::idleEngines(const QString &languages) {
    std::lock_guard lock(m_mutex);
    const auto it = m_idle.find(languages);
    return it == m_idle.end() ? 0 : int(it->second.size());
}

bool TesseractRecognizer::prepare(const QString &languages, QString *error) {
    // The engines start side by side: starting one is mostly reading its packs, a second or so.
    const int engines = m_parallelism;
    std::vector<std::future<Engine>> starting;
    std::vector<QString> errors(static_cast<size_t>(engines));
    for (int i = 0; i < engines; ++i)
        starting.push_back(std::async(std::launch::async, [this, &languages, &errors, i] {
            return acquire(languages, &errors[size_t(i)]);
        }));
    bool ok = false;
    for (auto &f : starting) {
        Engine e = f.get();
        ok = ok || bool(e);
        release(languages, std::move(e));
    }
    if (!ok && error)
        *error = errors.front();
    return ok;
}

QList<RecognizedLine> TesseractRecognizer::readBand(tesseract::TessBaseAPI *api, const QImage &gray, int top,
                                                    int bottom) {
    oneMathThread();
    QList<RecognizedLine> out;
    const int rows = bottom - top;
    if (rows <= 0)
        return out;
    api->SetPageSegMode(tesseract::PSM_AUTO);
    api->SetImage(gray.constBits() + qsizetype(top) * gray.bytesPerLine(), gray.width(), rows, 1,
                  int(gray.bytesPerLine()));
    api->SetSourceResolution(96);
    if (api->Recognize(nullptr) != 0)
        return out;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (!it)
        return out;
    const auto level = tesseract::RIL_TEXTLINE;
    do {
        std::unique_ptr<char[]> utf8(it->GetUTF8Text(level));
        if (!utf8)
            continue;
        const QString text = TextRecognizer::tidyLine(QString::fromUtf8(utf8.get()));
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (text.isEmpty() || !it->BoundingBox(level, &x1, &y1, &x2, &y2))
            continue;
        out.append({text, QRect(QPoint(x1, y1 + top), QPoint(x2 - 1, y2 - 1 + top)), it->Confidence(level)});
    } while (it->Next(level));
    return out;
}

TextRecognizer::Result TesseractRecognizer::recognize(const QImage &image, const QString &languages) {
    TextRecognizer::Result result;
    if (image.isNull()) {
        result.error = QStringLiteral("图片为空");
        return result;
    }
    oneMathThread();
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    Engine first = acquire(languages, &result.error);
    if (!first)
        return result;
    const int parallelism = m_parallelism;
    if (parallelism == 1) {
        // One engine reads the picture whole: no need to find where it could be cut.
        result.lines = readBand(first.api.get(), gray, 0, gray.height());
        release(languages, std::move(first));
        return result;
    }
    result.lines = readInBands(std::move(first), gray, languages, parallelism, &result.error);
    return result;
}

QList<RecognizedLine> TesseractRecognizer::readInBands(Engine first, const QImage &gray,
                                                       const QString &languages, int parallelism,
                                                       QString *error) {
    // Where the lines lie: cheap next to reading them, and it tells where the picture can be cut.
    QList<QRect> lineBoxes;
    first->SetPageSegMode(tesseract::PSM_AUTO);
    first->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    first->SetSourceResolution(96);
    if (std::unique_ptr<tesseract::PageIterator> layout(first->AnalyseLayout()); layout) {
        do {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (layout->BoundingBox(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2))
                lineBoxes.append(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
        } while (layout->Next(tesseract::RIL_TEXTLINE));
    }
    if (lineBoxes.isEmpty()) {
        release(languages, std::move(first));
        return {};
    }

    const auto bands = cutBands(lineBoxes, gray.height(), parallelism);
    if (bands.size() == 1) {
        QList<RecognizedLine> lines = readBand(first.api.get(), gray, 0, gray.height());
        release(languages, std::move(first));
        return lines;
    }

    // One engine per band, the bands read at once; each band keeps a margin of blank rows.
    std::vector<Engine> engines;
    engines.push_back(std::move(first));
    for (qsizetype i = 1; i < bands.size(); ++i) {
        Engine e = acquire(languages, error);
        if (!e)
            break;
        engines.push_back(std::move(e));
    }
    if (engines.size() < size_t(bands.size())) {
        for (Engine &e : engines)
            release(languages, std::move(e));
        return {};
    }
    std::vector<std::future<QList<RecognizedLine>>> pending;
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const int top = std::max(0, bands.at(i).first - (i > 0 ? kBandMargin : 0));
        const int bottom = std::min(int(gray.height()), bands.at(i).second + kBandMargin);
        tesseract::TessBaseAPI *api = engines.at(size_t(i)).api.get();
        pending.push_back(std::async(std::launch::async, [this, api, &gray, top, bottom] {
            return readBand(api, gray, top, bottom);
        }));
    }
    QList<RecognizedLine> lines;
    for (auto &f : pending)
        lines += f.get();
    for (Engine &e : engines)
        release(languages, std::move(e));
    // A line read twice in the overlap of two bands is kept once.
    QList<RecognizedLine> unique;
    for (const RecognizedLine &line : std::as_const(lines)) {
        const bool seen = std::any_of(unique.cbegin(), unique.cend(), [&](const RecognizedLine &u) {
            const QRect o = u.box.intersected(line.box);
            return o.height() * 2 > std::min(u.box.height(), line.box.height()) &&
                   o.width() * 2 > std::min(u.box.width(), line.box.width());
        });
        if (!seen)
            unique.append(line);
    }
    return unique;
}
