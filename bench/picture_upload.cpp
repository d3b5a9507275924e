// Picture translation of a 20-megapixel picture from the home screen: the picture is chosen,
// decoded, compressed and uploaded to a stand-in backend on 127.0.0.1 while the UI thread's
// events are timed. The longest event of that upload is the figure that counts (target
// <= 50 ms); storing the record of a successful translation is timed and reported as well.
// Exits non-zero when the target is missed or nothing was measured.

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "app/PictureWiring.h"
#include "core/FNetworkTool.h"
#include "core/PictureHistoryList.h"
#include "core/UserBaseModel.h"
#include "uikit/CustomTipView.h"
#include "home/HomeVC.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateView.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TimedApplication.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/LoadingView.h"

namespace {

constexpr double kTargetMs = 50;
const QString kPath = QStringLiteral("/api/Translation/BaiduTanslation");

// A 5472 × 3648 picture (20 megapixels) with detail everywhere, so compression has work to do.
QImage bigPicture() {
    QImage image(5472, 3648, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y) & 0xFF);
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

void click(QWidget *view) {
    for (ClickRecognizer *r : ClickRecognizer::attachedTo(view))
        r->fire();
}

struct Phase {
    double longest = 0;
    size_t events = 0;
    double seconds = 0;
    bool finished = false;
};

Phase timed(TimedApplication &app, const std::function<void()> &start, const std::function<bool()> &done,
            int timeoutMs) {
    app.frames.clear();
    QElapsedTimer clock;
    clock.start();
    app.setRecording(true);
    start();
    Phase phase;
    phase.finished = TestHelpers::waitUntil(done, timeoutMs);
    app.setRecording(false);
    phase.seconds = double(clock.elapsed()) / 1000.0;
    phase.events = app.frames.size();
    phase.longest = app.frames.empty() ? 0 : *std::max_element(app.frames.begin(), app.frames.end());
    return phase;
}

} // namespace

int main(int argc, char **argv) {
    // A profile of its own, so that the user's settings and history stay untouched.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);

    UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("bench"));
    UserBaseModel profile;
    profile.userId = QStringLiteral("1");
    UserBaseModel::store(profile);
    FakeBackend backend;
    FNetworkTool::setBaseHost(backend.baseUrl());
    PictureWiring::install();

    std::printf("picture_upload: preparing a 20-megapixel picture …\n");
    const QImage picture = bigPicture();
    const QString path = home.filePath(QStringLiteral("big.jpg"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(encoded(picture, "JPEG", 92));
    }

    auto *page = new HomeVC;
    page->resize(1000, 600);
    page->show();
    TestHelpers::drainMainQueue(100);
    page->openFeature(3);
    auto *card = qobject_cast<PictureTranslateView *>(page->pictureView());
    if (!card) {
        std::printf("picture_upload: no picture card\n");
        return 2;
    }

    // Upload phase: choose the picture, start, until the backend's answer is on screen. The
    // stand-in declines, so nothing is stored in this phase.
    backend.replySuccess(kPath, QJsonObject{{"error_code", 1}, {"error_msg", "bench"}});
    const Phase upload = timed(
        app, [&] { page->handlePickedPicture({path}); },
        [&] {
            if (card->chosenPicture().isNull())
                return false;
            if (backend.requestsTo(kPath).isEmpty() && !page->loadingView()->isVisible())
                click(card->resView()->startBtn());
            return page->errorView()->isVisible();
        },
        120000);
    const qsizetype sent =
        backend.requestsTo(kPath).isEmpty() ? 0 : backend.requestsTo(kPath).first().body.size();

    // Store phase: a translated picture of the same size comes back and the record is kept.
    backend.replySuccess(
        kPath,
        QJsonObject{
            {"error_code", 0},
            {"data", QJsonObject{{"pasteImg", QString::fromLatin1(encoded(picture, "JPEG", 80).toBase64())},
                                 {"sumSrc", "src"},
                                 {"sumDst", "dst"}}}});
    TestHelpers::drainMainQueue(1600); // the error tip goes away
    const Phase store = timed(
        app, [&] { click(card->resView()->startBtn()); },
        [&] {
            auto *detail = page->findChild<PictureTranslateDetailView *>();
            return detail && detail->isVisible();
        },
        180000);

    std::printf("picture_upload: 20 MP picture (%dx%d), %.1f MB sent as JPEG\n", picture.width(),
                picture.height(), double(sent) / 1e6);
    std::printf(
        "  upload: %s in %.2f s, longest UI event %.2f ms over %zu events   (target <= %.0f ms: %s)\n",
        upload.finished ? "done" : "NOT DONE", upload.seconds, upload.longest, upload.events, kTargetMs,
        upload.finished && upload.events > 0 && upload.longest <= kTargetMs ? "met" : "MISSED");
    std::printf(
        "  record: %s in %.2f s, longest UI event %.2f ms over %zu events (reported only), %lld record(s)\n",
        store.finished ? "done" : "NOT DONE", store.seconds, store.longest, store.events,
        qlonglong(PictureHistoryList::read().size()));
    delete page;
    if (!upload.finished || upload.events == 0 || sent == 0)
        return 1;
    return upload.longest <= kTargetMs ? 0 : 1;
}
