/*
 * Takes a picture down one of two paths and reports through the caller's blocks. Both start with
 * begin(), which issues a new stamp; server mode then uploads the picture and parses a single
 * reply, while on-device mode recognises the lines on a worker thread, sends one request per line
 * and paints the answers onto m_canvas until the last line is counted. deliver() and fail() close
 * a run. The run state has no lock, so it must be touched on the main thread only, and callbacks
 * carry their stamp to be matched against m_run.
 */
#include "screen/ScreenTool.h"

#include <QFont>
#include <QJsonObject>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/config/AppConfig.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "core/SecretListModel.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ocr/OcrLanguages.h"
#include "platform/ocr/TextRecognizer.h"
#include "screen/ScreenToolReply.h"
#include "screen/ScreenToolRequest.h"

ScreenTool &ScreenTool::shared() {
    static ScreenTool *tool = new ScreenTool;
    return *tool;
}

ScreenTool::ScreenTool()
    : m_rightModel{QStringLiteral("Z"), QStringLiteral("中文"), QStringLiteral("zh-Hans"),
                   QStringLiteral("zh")} {}

LanguageListModel ScreenTool::leftModel() {
    // The default is fixed at the first read: changing modeType afterwards does not replace it,
    // only setLeftModel() does.
    if (!m_leftModel) {
        m_leftModel = modeType == 1 ? LanguageListModel{"Z", QStringLiteral("自动检测"), "auto", "auto"}
                                    : LanguageListModel{"Z", QStringLiteral("英文"), "en-US", "en"};
    }
    return *m_leftModel;
}

void ScreenTool::prepareRecognizer() {
    if (modeType != 1)
        TextRecognizer::shared().prepareInBackground(OcrLanguages::packsFor(leftModel().originalKey));
}

void ScreenTool::featureOpened(const void *part) {
    m_openParts.insert(part);
    prepareRecognizer();
}

void ScreenTool::featureClosed(const void *part) {
    // Parts are kept as a set, so opening one twice counts once and closing an unknown one changes
    // nothing. With A and B open, closing A keeps the engines; closing B then releases them.
    if (!m_openParts.remove(part) || !m_openParts.isEmpty())
        return;
    TextRecognizer::shared().releaseEngines();
}

// Raising m_run makes the replies of earlier runs stale. The blocks are copied, so the caller may
// set new ones for a later run without redirecting this one.
quint64 ScreenTool::begin() {
    ++m_run;
    m_runPicture = reslutBlock;
    m_runMessage = reslutBlock1;
    m_canvas = QImage();
    m_lineCount = 0;
    m_translateCount = 0;
    return m_run;
}

quint64 ScreenTool::translate(const QImage &picture) {
    return modeType == 1 ? serverPictureTranslate(picture) : localPictureTranslate(picture);
}

void ScreenTool::deliver(quint64 run, const QImage &picture) {
    if (!current(run))
        return;
    // Both blocks are taken out before the call, so a block that starts another run from inside
    // keeps the blocks begin() has just stored for it.
    PictureBlock block = std::exchange(m_runPicture, {});
    m_runMessage = {};
    if (block)
        block(picture);
    Q_EMIT runFinished(run);
}

void ScreenTool::fail(quint64 run, const QString &message) {
    if (!current(run))
        return;
    MessageBlock block = std::exchange(m_runMessage, {});
    m_runPicture = {};
    if (block)
        block(message);
    Q_EMIT runFinished(run);
}

quint64 ScreenTool::serverPictureTranslate(const QImage &picture) {
    const quint64 run = begin();
    const QString path = ScreenToolRequest::serverPath(leftModel(), rightModel());
    QPointer<ScreenTool> self(this);
    FNetworkTool::shared().uploadImage(path, picture, {}, [self, run](const FResult &r) {
        if (!self)
            return;
        // A time-out is told apart first, because it has its own text; other failures go on with
        // the client's message.
        if (r.timedOut)
            self->fail(run, ScreenToolReply::timedOutText());
        else
            self->parseServerPictureResult(run, r.isSuccess(), r.result(), r.message.value_or(QString()));
    });
    return run;
}

void ScreenTool::parseServerPictureResult(quint64 run, bool ok, const QJsonValue &result,
                                          const QString &message) {
    if (!ok) {
        // The client has shown its own toast; the overlay still needs to leave "翻译中".
        fail(run, message.isEmpty() ? ScreenToolReply::uploadFailedText() : message);
        return;
    }
    const auto read = ScreenToolReply::read(result);
    if (const QString *error = std::get_if<QString>(&read))
        fail(run, *error);
    else
        deliver(run, std::get<QImage>(read));
}

quint64 ScreenTool::localPictureTranslate(const QImage &picture) {
    const quint64 run = begin();
    recognizeText(run, picture);
    return run;
}

void ScreenTool::recognizeText(quint64 run, const QImage &picture) {
    if (picture.isNull()) {
        // Queued instead of called directly, so the caller already holds the returned stamp when
        // the message arrives.
        mainQueue().async(this, [this, run] { fail(run, QStringLiteral("图片转换失败")); });
        return;
    }
    m_canvas = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Worked out here and not in the worker, because leftModel() may write m_leftModel on its
    // first read.
    const QString packs = OcrLanguages::packsFor(leftModel().originalKey);
    QPointer<ScreenTool> self(this);
    // Reading a picture takes a second or more: off the main thread, back to it with the lines.
    (void)QtConcurrent::run([self, run, picture, packs] {
        const TextRecognizer::Result r = TextRecognizer::shared().recognize(picture, packs);
        // The worker only passes self along; it is tested back on the main thread, where the
        // tool's state may be used.
        mainQueue().async([self, run, picture, r] {
            if (self)
                self->collectTextObservations(run, picture, r.lines, r.error);
        });
    });
}

void ScreenTool::collectTextObservations(quint64 run, const QImage &picture,
                                         const QList<RecognizedLine> &lines, const QString &error) {
    if (!current(run))
        return;
    if (!error.isEmpty()) {
        logPrint(QStringLiteral("文本识别请求发生错误：") + error);
        fail(run, QStringLiteral("文本识别请求发生错误") + error);
        return;
    }
    m_translateCount = 0;
    // Set before a line is handled, because handleLineTranslation() compares against it: an empty
    // first line of three counts as 1 of 3 and does not end the run.
    m_lineCount = int(lines.size());
    if (lines.isEmpty()) {
        // Nothing to translate: the picture comes back as it was, so the run ends.
        deliver(run, picture);
        return;
    }
    for (const RecognizedLine &line : lines) {
        if (line.text.isEmpty()) {
            if (m_runMessage)
                m_runMessage(QStringLiteral("识别结果未获取"));
            // A line without text sends no request, so it is counted here; otherwise the total
            // would never be reached.
            handleLineTranslation(run, line.box, std::nullopt);
            continue;
        }
        logPrint(QStringLiteral("识别行：%1 (%2,%3 %4x%5) 置信度 %6")
                     .arg(line.text)
                     .arg(line.box.x())
                     .arg(line.box.y())
                     .arg(line.box.width())
                     .arg(line.box.height())
                     .arg(double(line.confidence)));
        translateRecognizedText(run, line);
    }
}

void ScreenTool::translateRecognizedText(quint64 run, const RecognizedLine &line) {
    const QString address = ScreenToolRequest::textTranslationAddress(
        Defaults::get(SecretListModel::listKey()).value_or(QList<SecretListModel>()), leftModel(),
        rightModel(), AppConfig::translateBase(), AppConfig::translateLocalBase());
    const QVariantMap body{{QStringLiteral("text"), ScreenToolRequest::cleanLine(line.text)}};
    QPointer<ScreenTool> self(this);
    // Copied because line refers into a list that may be gone when the reply comes.
    const QRect box = line.box;
    FNetworkTool::shared().request(address, HttpMethod::POST, body, [self, run, box](const FResult &r) {
        if (!self)
            return;
        // The service's replies carry no "isSucceed": any decoded body is an answer.
        const bool hasBody = r.reply.isObject();
        // Without an object in the reply the line is counted but not painted, so its original text
        // stays visible in the result.
        self->handleLineTranslation(run, box, hasBody ? std::optional<QJsonValue>(r.reply) : std::nullopt);
    });
}

void ScreenTool::handleLineTranslation(quint64 run, const QRect &box, const std::optional<QJsonValue> &body) {
    // Stale replies leave before the count: m_canvas and both counters belong to the newest run,
    // and an old line would be painted on it and end it early.
    if (!current(run))
        return;
    ++m_translateCount;
    if (body)
        drawLine(m_canvas, box, body->toObject().value(QStringLiteral("translated_text")).toString());
    // Every line counts, answered or not, so the run always reaches its end.
    if (m_translateCount >= m_lineCount)
        deliver(run, m_canvas);
}

void ScreenTool::drawLine(QImage &canvas, const QRect &box, const QString &text) {
    // A null image cannot be painted on, and begin() leaves m_canvas null until a picture is
    // converted.
    if (canvas.isNull() || box.isEmpty())
        return;
    QPainter p(&canvas);
    // A little wider than the recogniser's box, which leaves the glyphs' soft edges outside.
    p.fillRect(box.adjusted(-2, -2, 2, 2), Qt::white);
    QFont font;
    // At a ratio of 1 the base size is 9 pixels. A box 45 high raises it to 31, while one 10 high
    // would give 7 and so keeps 9.
    font.setPixelSize(std::max(1, int(9 * canvas.devicePixelRatio() + 0.5)));
    // A line taller than the font shows its translation larger, up to the box's height.
    font.setPixelSize(std::max(font.pixelSize(), int(box.height() * 0.7)));
    p.setFont(font);
    p.setPen(Qt::red);
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}
