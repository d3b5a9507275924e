/*
 * Gives tests their waits, a resettable defaults store, and a view of what a window really draws.
 * Waiting is done by pumping the event loop on the calling thread, so queued callbacks run inside
 * waitUntil() and drainMainQueue(). The tip and toast readers look up the shared instances, check
 * that they lie in the view's window, and then trust only a grab in which the text is drawn.
 * ToastsSeenOver adds a record taken from notifications, for toasts too brief for such a look.
 */
#include "support/TestHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <QImage>
#include <QLabel>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <limits>

#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomTipView.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/ProgressHUD.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"

namespace TestHelpers {

int scaledLimit(int timeoutMs) {
    // Read once per process, so changing the variable later has no effect. Unset, non-numeric or
    // below 2 means 1; with 4, a limit of 20000 becomes 80000.
    static const int scale = [] {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("VELQO_TEST_WAIT_SCALE", &ok);
        return ok && n > 1 ? n : 1;
    }();
    // The product is formed in 64 bits and capped, so a large scale cannot overflow int and turn
    // the limit negative.
    return int(std::min<qint64>(qint64(timeoutMs) * scale, std::numeric_limits<int>::max()));
}

bool waitUntil(const std::function<bool()> &pred, int timeoutMs) {
    QDeadlineTimer deadline(scaledLimit(timeoutMs));
    while (!pred()) {
        // One last look after the deadline: the condition may have come true during the final
        // round of events.
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from taking a whole core while other threads or processes
        // do the awaited work.
        QTest::qSleep(2);
    }
    return true;
}

// Runs for the full time even when the queue is empty, and the time is not scaled by
// VELQO_TEST_WAIT_SCALE.
void drainMainQueue(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void resetUserDefaults() {
    UserDefaults::standard().flush(); // no write of the last test lands after the reset
    QFile::remove(UserDefaults::standard().filePath());
    UserDefaults::standard().reload();
}

void seedUserDefaults(const QByteArray &json) {
    // Pending writes go out first; otherwise one could land later and overwrite the seeded file.
    UserDefaults::standard().flush();
    const QString path = UserDefaults::standard().filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(json);
    // Closing pushes the buffered bytes to disk, so the reload reads the complete file.
    f.close();
    UserDefaults::standard().reload();
}

namespace {
// Whether a label's text is drawn on a grab of its window: glyphs over a background show many
// shades.
bool drawnOnGrab(QLabel *label) {
    QWidget *window = label->window();
    // The window is grabbed, not the label, so anything covering the label in that window hides
    // its text here too.
    const QImage shot = window->grab(QRect(label->mapTo(window, QPoint()), label->size())).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    }
    // A bare background has one colour and a flat two-tone area two; the smoothed edges of glyphs
    // add more.
    return colours.size() > 2;
}
} // namespace

QString tipShownOver(QWidget *view) {
    CustomTipView *tip = TipTool::shared().tipView();
    if (!view || !tip->isVisible() || tip->window() != view->window())
        return {};
    return drawnOnGrab(tip->tipLab()) ? tip->tipLab()->text() : QString();
}

QString toastShownOver(QWidget *view) {
    ProgressHUD &hud = ProgressHUD::shared();
    if (!view || !hud.isVisible() || hud.window() != view->window())
        return {};
    return drawnOnGrab(hud.statusLabel()) ? hud.statusLabel()->text() : QString();
}

// The callback captures this, so the destructor has to remove the observer before the object goes.
// The view is held by a QPointer, so it may be deleted earlier; later toasts are then ignored.
ToastsSeenOver::ToastsSeenOver(QWidget *view)
    : m_view(view) {
    // Taken as the toast starts to fade in over the window: on a busy machine the fade may not
    // have drawn it by the time a poll looks, nor end before the toast is taken down.
    NotificationCenter::defaultCenter().addObserver(&m_owner, QStringLiteral("ProgressHUD.willAppear"),
                                                    [this](const Notification &) {
                                                        const ProgressHUD &hud = ProgressHUD::shared();
                                                        if (m_view && hud.window() == m_view->window())
                                                            m_seen << hud.statusLabel()->text();
                                                    });
}

ToastsSeenOver::~ToastsSeenOver() {
    NotificationCenter::defaultCenter().removeObserver(&m_owner);
}

bool ToastsSeenOver::seen(const QString &text) const {
    // The second test finds a toast that was already up when the watch began, for which no
    // notification was recorded.
    return m_seen.contains(text) || toastShownOver(m_view) == text;
}

QRect inkRect(const QImage &image, const std::function<bool(const QColor &)> &isInk) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixelColor(x, y)))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QImage shownArea(const QWidget *view) {
    QWidget *window = view->window();
    return window->grab(QRect(view->mapTo(window, QPoint()), view->size())).toImage();
}

int fireClicks(QWidget *view) {
    // The loop runs over a list of its own, and the returned count is the number attached before
    // the first one fired.
    const QList<ClickRecognizer *> recognizers = ClickRecognizer::attachedTo(view);
    for (ClickRecognizer *r : recognizers)
        r->fire();
    return int(recognizers.size());
}

int redPixelsIn(const QImage &image, const QRect &area) {
    int red = 0;
    // Clipping keeps pixelColor() within the image. An area wholly outside gives an empty
    // rectangle whose right and bottom lie before its left and top, so the loops do not run.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // (200, 60, 60) counts as red, while the pink (200, 150, 150) and the dark (120, 0, 0)
            // do not.
            if (c.red() > 180 && c.green() < 120 && c.blue() < 120)
                ++red;
        }
    return red;
}

QString alertTipText() {
    HomeTipNoView *tip = TipAlertView::shared().tipView();
    // The whole message, as the page gave it; the label shows it broken into lines.
    return tip->isVisible() ? tip->message() : QString();
}

void hideAlertTip() {
    TipAlertView::shared().tipView()->hide();
}

QString pngBase64(const QImage &image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

} // namespace TestHelpers
