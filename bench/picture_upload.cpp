// Picture translation of a 20-megapixel picture from the home screen: the picture is chosen,
// decoded (scaled to the card's 4000 × 4000), compressed and uploaded to a stand-in backend on
// 127.0.0.1 while the UI thread's events are timed; then ten translations come back and are
// saved as picture records, timed the same way. The longest event of either phase is a figure
// that counts (target <= 50 ms). Last, start-up (reading the settings, the first home screen)
// after those ten records is compared with a fresh profile's (target <= 1.2 ×).
// Exits 1 when a target is missed or a phase does not finish, 2 when nothing was measured.

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/PictureWiring.h"
#include "core/FNetworkTool.h"
#include "core/PictureHistoryList.h"
#include "core/UserBaseModel.h"
#include "home/HomeVC.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateView.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TimedApplication.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomTipView.h"
#include "uikit/LoadingView.h"

namespace {

constexpr double kTargetMs = 50;
constexpr double kStartUpTargetRatio = 1.2;
constexpr int kRecords = 10;
constexpr int kStartUpRuns = 15;
const QString kPath = QStringLiteral("/api/Translation/BaiduTanslation");

// A 5472 × 3648 picture (20 megapixels) with detail everywhere, so compression has work to do.
QImage bigPicture(QSize size = QSize(5472, 3648)) {
    QImage image(size, QImage::Format_RGB32);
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Start-up as far as the settings matter: the settings file read at start, then the first home
// screen built and drawn, in ms.
double startUpOnce(const QByteArray &settings) {
    TestHelpers::drainMainQueue(50);
    UserDefaults::standard().flush();
    QFile file(UserDefaults::standard().filePath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(settings);
    file.close();
    QElapsedTimer clock;
    clock.start();
    UserDefaults::standard().reload();
    auto *home = new HomeVC;
    home->resize(1000, 600);
    home->show();
    (void)home->grab();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    delete home;
    return ms;
}

// The medians of start-ups with the two settings files, taken in turn after one of each to warm
// up, so that both meet the same machine.
std::pair<double, double> startUps(const QByteArray &first, const QByteArray &second) {
    startUpOnce(first);
    startUpOnce(second);
    std::vector<double> a, b;
    for (int i = 0; i < kStartUpRuns; ++i) {
        a.push_back(startUpOnce(first));
        b.push_back(startUpOnce(second));
    }
    return {median(a), median(b)};
}

QByteArray settingsFile() {
    UserDefaults::standard().flush();
    QFile file(UserDefaults::standard().filePath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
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
    const QByteArray freshSettings = settingsFile();

    std::printf("picture_upload: preparing a 20-megapixel picture …\n");
    // Only the file is kept: the bench's own pictures stay out of the process's memory figures.
    const QSize picture = QSize(5472, 3648);
    const QString path = home.filePath(QStringLiteral("big.jpg"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(encoded(bigPicture(picture), "JPEG", 92));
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

    // Record phase: a translated picture as large as the one sent comes back and its record is
    // kept, ten times over.
    QSize sentPicture;
    if (!backend.requestsTo(kPath).isEmpty()) {
        const auto parts = backend.requestsTo(kPath).first().parts();
        if (!parts.isEmpty())
            sentPicture = QImage::fromData(parts.first().data).size();
    }
    const QSize translated = sentPicture.isValid() ? sentPicture : picture;
    backend.replySuccess(
        kPath, QJsonObject{{"error_code", 0},
                           {"data", QJsonObject{{"pasteImg",
                                                 QString::fromLatin1(
                                                     encoded(bigPicture(translated), "JPEG", 80).toBase64())},
                                                {"sumSrc", "src"},
                                                {"sumDst", "dst"}}}});
    TestHelpers::drainMainQueue(1600); // the error tip goes away
    Phase store;
    int saved = 0;
    for (int i = 0; i < kRecords; ++i) {
        const Phase one = timed(
            app, [&] { click(card->resView()->startBtn()); },
            [&] {
                // A failure tip ends the phase too: the record is then missing.
                if (page->errorView()->isVisible())
                    return true;
                auto *detail = page->findChild<PictureTranslateDetailView *>();
                return detail && detail->isVisible() && PictureHistoryList::read().size() == i + 1;
            },
            180000);
        store.longest = std::max(store.longest, one.longest);
        store.events += one.events;
        store.seconds += one.seconds;
        if (!one.finished || PictureHistoryList::read().size() != i + 1) {
            std::printf(
                "picture_upload: translation %d was not saved%s\n", i + 1,
                page->errorView()->isVisible()
                    ? qPrintable(QStringLiteral(" (shown: %1)").arg(page->errorView()->tipLab()->text()))
                    : "");
            break;
        }
        ++saved;
        // Back to the card for the next translation.
        if (auto *detail = page->findChild<PictureTranslateDetailView *>())
            detail->didTap1();
        TestHelpers::drainMainQueue(50);
    }
    store.finished = saved == kRecords;
    const QByteArray recordSettings = settingsFile();
    delete page;

    const auto [fresh, withRecords] = startUps(freshSettings, recordSettings);
    const double ratio = fresh > 0 ? withRecords / fresh : 0;

    std::printf("picture_upload: 20 MP picture (%dx%d), %.1f MB sent as JPEG (%dx%d)\n", picture.width(),
                picture.height(), double(sent) / 1e6, sentPicture.width(), sentPicture.height());
    std::printf(
        "  upload: %s in %.2f s, longest UI event %.2f ms over %zu events   (target <= %.0f ms: %s)\n",
        upload.finished ? "done" : "NOT DONE", upload.seconds, upload.longest, upload.events, kTargetMs,
        upload.finished && upload.events > 0 && upload.longest <= kTargetMs ? "met" : "MISSED");
    std::printf(
        "  record: %d of %d saved in %.2f s, longest UI event %.2f ms over %zu events   (target <= %.0f "
        "ms: %s)\n",
        saved, kRecords, store.seconds, store.longest, store.events, kTargetMs,
        store.finished && store.longest <= kTargetMs ? "met" : "MISSED");
    std::printf("  settings file: fresh %.1f KB, after %d records %.1f KB\n",
                double(freshSettings.size()) / 1e3, saved, double(recordSettings.size()) / 1e3);
    std::printf(
        "  start-up (median of %d): fresh %.1f ms, after %d records %.1f ms, %.2f x   (target <= %.1f x: "
        "%s)\n",
        kStartUpRuns, fresh, saved, withRecords, ratio, kStartUpTargetRatio,
        ratio > 0 && ratio <= kStartUpTargetRatio ? "met" : "MISSED");
    if (upload.events == 0 || sent == 0 || store.events == 0)
        return 2;
    if (!upload.finished || !store.finished)
        return 1;
    const bool met = upload.longest <= kTargetMs && store.longest <= kTargetMs && ratio > 0 &&
                     ratio <= kStartUpTargetRatio;
    return met ? 0 : 1;
}
