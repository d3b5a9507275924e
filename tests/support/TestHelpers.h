#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

class QColor;
class QImage;
class QRect;
class QWidget;

namespace TestHelpers {

// Spins the event loop (main queue included) until pred() holds or timeoutMs passes. The
// default limit is generous: a busy machine may take seconds to start a sound stream, a process
// or a web page, and a condition that holds returns at once whatever the limit.
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 20000);
// A wait's limit on this run: timeoutMs times VELQO_TEST_WAIT_SCALE (scripts/test sets it for a
// sanitizer build, which runs several times slower), timeoutMs when unset.
int scaledLimit(int timeoutMs);

// Runs everything already queued on the main queue, plus what that queues, for a short while.
void drainMainQueue(int ms = 50);

// Empties the user defaults (file and memory) so each test starts from a fresh store.
void resetUserDefaults();

// Writes the defaults file as a whole and reloads the store (seeding a profile, for example).
void seedUserDefaults(const QByteArray &json);

// The text of the short tip (TipTool) laid over `view`'s window, when it shows there and its
// text is drawn on a grab of that window; "" otherwise.
QString tipShownOver(QWidget *view);
// The text of the toast (ProgressHUD) over `view`'s window, when it shows there and its text is
// drawn on a grab of that window; "" otherwise.
QString toastShownOver(QWidget *view);

// Every toast put over `view`'s window while this lives, with its text, seen as it starts to
// come into view: a toast that comes and goes between two polls of a busy test is still seen.
// Main thread.
class ToastsSeenOver {
public:
    explicit ToastsSeenOver(QWidget *view);
    ~ToastsSeenOver();
    // Whether a toast with `text` was put over the window, or shows there now.
    bool seen(const QString &text) const;

private:
    QObject m_owner;
    QPointer<QWidget> m_view;
    QStringList m_seen;
};

// The smallest rectangle of `image` holding every pixel for which isInk holds (empty when none).
QRect inkRect(const QImage &image, const std::function<bool(const QColor &)> &isInk);

// What the user sees of `view`: its window grabbed over the view's area, so that whatever
// lies above the view in that window is drawn too.
QImage shownArea(const QWidget *view);

// Clicks `view` the way its click recognisers hear a tap: fires each one attached to it, and
// says how many there were.
int fireClicks(QWidget *view);

// How many clearly red pixels `image` has inside `area` (clipped to the image).
int redPixelsIn(const QImage &image, const QRect &area);

// The text of the shared tip pop-up (TipAlertView) while it shows, "" otherwise; and hiding it,
// so the next check starts without it.
QString alertTipText();

// image as PNG in Base64, the way the backend sends pictures.
QString pngBase64(const QImage &image);
void hideAlertTip();

} // namespace TestHelpers
