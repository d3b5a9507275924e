/*
 * Runs one screen's overlay from the desktop picture to a translation or a saved region. The
 * capture yields a picture for each screen, and startCapture turns it into a window with a draw
 * view, whose visible geometry is the selection. Mouse presses and drags move the capture state,
 * kept by the owner and so shared by its overlays, from hilight through mouseFirstDown to
 * selecting. finish then stores the region and closes, or crops the picture for the shared
 * ScreenTool, which answers through showTranslationResult or handleTranslationError. startCapture
 * has to come before the mouse handlers, because it creates the window and view they use.
 */
#include "screen/SnipWindowController.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "platform/log/LogPrint.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/screen/DesktopCapture.h"
#include "platform/screen/ScreenCapture.h"
#include "platform/screen/ScreenGeometry.h"
#include "screen/SavedRegion.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipOwner.h"
#include "screen/SnipWindow.h"
#include "screen/ToolBarGeometry.h"
#include "screen/ToolContainer.h"
#include "uikit/TipAlertView.h"
#include "uikit/Toast.h"

namespace {
constexpr int kAutoTranslateMs = 250;
// The picker puts the error text in its tip, so it stays longer than the quick overlay, which
// closes without showing the message.
constexpr int kPickerErrorCloseMs = 500;
constexpr int kQuickErrorCloseMs = 100;

// Works on a converted copy, so the caller's picture stays bright for cropping later. Black at
// alpha 105 of 255 takes a white channel from 255 down to 150, and SourceAtop keeps the picture's
// own alpha.
QImage darkened(const QImage &picture) {
    QImage dark = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&dark);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The painter counts in logical points once the picture has a pixel ratio: 3840 x 2160 pixels
    // at ratio 2 are covered by a 1920 x 1080 fill.
    p.fillRect(QRectF(QPointF(0, 0), dark.deviceIndependentSize()), QColor(0, 0, 0, 105));
    return dark;
}
} // namespace

SnipWindowController::SnipWindowController(SnipOwner *owner, Mode mode, QScreen *screen, int screenIndex)
    : m_owner(owner)
    , m_mode(mode)
    , m_screen(screen)
    , m_screenIndex(screenIndex) {}

SnipWindowController::~SnipWindowController() {
    // The tool bar and the cancel button are children of the window and go with it. If the window
    // went first, the QPointer is null and the delete does nothing.
    delete m_window;
}

void SnipWindowController::openOnEveryScreen(SnipOwner *owner, Mode mode,
                                             std::function<void(const QList<SnipWindowController *> &)> opened) {
    // Remembered before the capture, whose answer may come later: a different number by then means
    // the picture belongs to an opening that is over.
    const quint64 session = owner->session();
    DesktopCapture::captureScreens(qApp, [owner, mode, session, opened = std::move(opened)](
                                             const DesktopCapture::Result &shot) {
        if (!owner->isRunning() || owner->session() != session)
            return;
        if (!shot.error.isEmpty()) {
            reportCaptureFailure(owner, shot.error);
            return;
        }
        const QList<QScreen *> screens = ScreenCapture::screens();
        QList<SnipWindowController *> controllers;
        // Screens and pictures are matched by position. The controllers get no QObject parent
        // here, so whoever receives them through opened has to keep and delete them.
        for (int i = 0; i < screens.size(); ++i)
            controllers.append(new SnipWindowController(owner, mode, screens.at(i), i));
        // Runs before the first startCapture, so the caller already holds the controllers when
        // their windows appear and begin to ask the owner for its state.
        opened(controllers);
        for (int i = 0; i < controllers.size(); ++i)
            controllers.at(i)->startCapture(shot.pictures.value(i));
    });
}

void SnipWindowController::startCapture(const QImage &screenPicture) {
    // The QPointer turns null when the screen is unplugged. No window is made then, and close()
    // has nothing to hide.
    if (!m_screen)
        return;
    const QRect frame = m_screen->geometry();
    m_originImage = screenPicture;
    // A screen without a picture gets a black one of its own size, so the background and the later
    // crop still have pixels to work with.
    if (m_originImage.isNull()) {
        m_originImage = QImage(frame.size(), QImage::Format_RGB32);
        m_originImage.fill(Qt::black);
    }
    m_window = new SnipWindow(this);
    m_window->setScreen(m_screen);
    m_window->setGeometry(frame);
    // The quick overlay leaves the screen as it looks; the picker darkens it.
    m_window->setBackground(m_mode == Mode::picker ? darkened(m_originImage) : m_originImage);

    m_drawView = new SnipDrawView(m_window);
    m_drawView->setScreenPicture(m_originImage);
    // Hidden means "nothing selected": selection() reads the view's visibility, so it has to start
    // hidden.
    m_drawView->hide();

    if (m_mode == Mode::quick) {
        m_cancelButton = new QPushButton(QStringLiteral("取消"), m_window);
        m_cancelButton->setFocusPolicy(Qt::NoFocus);
        connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_owner->closeOverlays(); });
        m_cancelButton->hide();
    }
    m_window->showOverScreen();
    m_window->raise();
    m_window->activateWindow();

    if (m_mode == Mode::picker) {
        // Lights up the window under a resting pointer at once, without waiting for the first
        // move.
        highlightWindowUnderMouse(m_window->mapFromGlobal(QCursor::pos()));
        return;
    }
    // The restored region is clipped to this screen by updateHighlight. If nothing of it is left,
    // there is no selection, and neither the button nor the translation follows.
    if (const auto region = SavedRegion::restore(m_screenIndex, frame.height())) {
        updateHighlight(*region);
        if (hasSelection()) {
            m_drawView->setHandlesHidden(false);
            const QRect sel = selection();
            // For a selection at (100, 100) of 400 x 300 with room below, the 100 x 30 button
            // lands at (400, 400), right edges aligned.
            m_cancelButton->setGeometry(ToolBarGeometry::placeBeside(sel, QSize(100, 30), m_window->rect()));
            m_cancelButton->show();
            QPointer<SnipWindowController> self(this);
            mainQueue().after(kAutoTranslateMs, this, [self] {
                if (self)
                    self->autoTranslateSavedRegion();
            });
        }
    }
}

// Only hides; the destructor deletes the window. A hidden window makes its draw view invisible
// too, so selection() is empty from here on and a pending automatic translation finds nothing to
// do.
void SnipWindowController::close() {
    if (m_window)
        m_window->hide();
}

// The selection has no field of its own: it is the draw view's geometry, in the overlay window's
// coordinates, for as long as the view is visible.
QRect SnipWindowController::selection() const {
    return m_drawView && m_drawView->isVisible() ? m_drawView->geometry() : QRect();
}

bool SnipWindowController::hasSelection() const {
    return !selection().isEmpty();
}

// Clips to the window and skips the repaint when the result is unchanged, as it is while the mouse
// moves within one window. On a 1920 x 1080 screen, (-50, 20) with 300 x 200 becomes (0, 20) with
// 250 x 200.
void SnipWindowController::updateHighlight(const QRect &rect) {
    const QRect clipped = rect.intersected(QRect(QPoint(0, 0), m_window->size()));
    if (m_lastRect && *m_lastRect == clipped)
        return;
    m_lastRect = clipped;
    if (clipped.isEmpty()) {
        m_drawView->hide();
        return;
    }
    m_drawView->setGeometry(clipped);
    m_drawView->show();
    m_drawView->update();
}

// Compares in desktop coordinates and lights up in window coordinates. With the screen at (1920,
// 0), a mouse at (100, 50) is tested as (2020, 50); a window found at x = 2000 is lit at x = 80.
void SnipWindowController::highlightWindowUnderMouse(const QPointF &at) {
    if (!m_window || !m_screen)
        return;
    const QRect frame = m_screen->geometry();
    const QPoint global = frame.topLeft() + at.toPoint();
    if (!frame.contains(global)) {
        // The remembered rectangle is cleared along with the view. Otherwise a return to the same
        // window would count as unchanged in updateHighlight and the view would stay hidden.
        m_drawView->hide();
        m_lastRect.reset();
        return;
    }
    // The whole screen is the fallback. The first frame that contains the point wins, so the order
    // of windowFrames() decides between overlapping windows.
    QRect lit = frame;
    for (const QRect &w : m_owner->windowFrames()) {
        if (w.contains(global)) {
            lit = w;
            break;
        }
    }
    updateHighlight(lit.translated(-frame.topLeft()));
}

void SnipWindowController::mouseMoved(const QPointF &at) {
    // Once a press on one overlay has changed the owner's state, the highlight stops following the
    // mouse on the others as well.
    if (m_mode == Mode::picker && m_owner->captureState() == CaptureState::hilight)
        highlightWindowUnderMouse(at);
}

void SnipWindowController::mouseDown(const QPointF &at, int clickCount) {
    if (m_mode == Mode::quick) {
        m_owner->closeOverlays();
        return;
    }
    // The handles stay away while the selection may change; mouseUp brings them back.
    m_drawView->setHandlesHidden(true);
    // A double click inside the selection saves it as the region; one outside, or without a
    // selection, closes the tool.
    if (clickCount == 2) {
        const bool inside =
            selection().contains(ScreenGeometry::dragSelection(at, at, m_window->rect()).topLeft());
        if (inside && hasSelection())
            finish(true);
        else
            m_owner->closeOverlays();
        return;
    }
    m_startPoint = at;
    // Only the first press changes the state. A later one just moves the start point, and the next
    // drag replaces the selection from there.
    if (m_owner->captureState() == CaptureState::hilight)
        m_owner->setCaptureState(CaptureState::mouseFirstDown);
}

void SnipWindowController::mouseDragged(const QPointF &at) {
    if (m_mode == Mode::quick)
        return;
    const CaptureState state = m_owner->captureState();
    if (state != CaptureState::mouseFirstDown && state != CaptureState::selecting)
        return;
    m_owner->setCaptureState(CaptureState::selecting);
    updateHighlight(ScreenGeometry::dragSelection(m_startPoint, at, m_window->rect()));
}

void SnipWindowController::mouseUp() {
    if (m_mode == Mode::quick)
        return;
    // mouseFirstDown counts too: a click without a drag keeps the highlighted window as the
    // selection and gives it the tool bar.
    const CaptureState state = m_owner->captureState();
    if (state != CaptureState::mouseFirstDown && state != CaptureState::selecting)
        return;
    if (!hasSelection())
        return;
    m_drawView->update();
    placeToolBar();
    const QRect sel = selection();
    // Handles need more than 5 points both ways: 6 x 6 gets them, 5 x 40 does not.
    if (sel.width() > 5 && sel.height() > 5) {
        QPointer<SnipWindowController> self(this);
        mainQueue().after(10, this, [self] {
            if (self)
                self->showHandles();
        });
    }
}

void SnipWindowController::escape() {
    m_owner->closeOverlays();
}

void SnipWindowController::placeToolBar() {
    // Built at the first release and only moved after that, so a new selection reuses the same bar
    // and its click handler.
    if (!m_toolContainer) {
        m_toolContainer = new ToolContainer(m_window);
        m_toolContainer->toolClick = [this](int code) { toolClicked(code); };
    }
    m_toolContainer->setGeometry(ToolBarGeometry::barFrame(selection(), m_window->rect()));
    m_toolContainer->show();
    m_toolContainer->raise();
}

void SnipWindowController::showHandles() {
    m_drawView->setHandlesHidden(false);
}

void SnipWindowController::toolClicked(int code) {
    if (code == ToolBarGeometry::cancel)
        m_owner->closeOverlays();
    else
        finish(code == ToolBarGeometry::save);
}

QImage SnipWindowController::renderSelection() const {
    const QRect sel = selection();
    if (sel.isEmpty() || m_originImage.isNull())
        return {};
    // The selection is in points, the picture in pixels. The origin is cut down and the size
    // rounded up: at ratio 1.5, x = 11 and width 101 become 16 and 152.
    const qreal dpr = m_originImage.devicePixelRatio();
    const QRect pixels(int(sel.x() * dpr), int(sel.y() * dpr), int(std::ceil(sel.width() * dpr)),
                       int(std::ceil(sel.height() * dpr)));
    QImage picture = m_originImage.copy(pixels);
    picture.setDevicePixelRatio(dpr);
    return picture;
}

void SnipWindowController::reportCaptureFailure(SnipOwner *owner, const QString &error) {
    // The host is looked up before the overlays close, since closing can change which window is
    // active.
    QWidget *host = tipHostFor(owner);
    owner->closeOverlays();
    showToast(error, host);
}

QWidget *SnipWindowController::tipHostFor(const SnipOwner *owner) {
    // The window the user opened the picker from, while it is on screen.
    if (QWidget *from = owner->startedFrom(); from && from->isVisible() && !qobject_cast<SnipWindow *>(from))
        return from;
    QWidget *active = QApplication::activeWindow();
    if (active && !qobject_cast<SnipWindow *>(active))
        return active;
    // Last resort, with narrow windows of up to 200 points passed over. Overlays are excluded at
    // each step, because a tip over one would vanish with it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !qobject_cast<SnipWindow *>(w) && w->width() > 200)
            return w;
    }
    return nullptr;
}

void SnipWindowController::finish(bool save) {
    if (!hasSelection())
        return;
    if (save) {
        // Moved to desktop coordinates only to find the screen. What is saved is the rectangle
        // relative to this screen, under the index found, or under this overlay's own index when
        // no screen matches.
        const QRect global = selection().translated(m_screen->geometry().topLeft());
        // The screen that holds the region, whatever the screens' arrangement.
        const int index = ScreenGeometry::screenContaining(QRectF(global), ScreenCapture::frames());
        const QRectF stored = SavedRegion::save(QRectF(selection()), m_screen->geometry().height(),
                                                index < 0 ? m_screenIndex : index);
        logPrint(QStringLiteral("rect=(%1, %2, %3, %4)")
                     .arg(stored.x())
                     .arg(stored.y())
                     .arg(stored.width())
                     .arg(stored.height()));
        // Taken before the close; after it, only this local pointer is used and nothing of the
        // controller.
        QWidget *host = tipHostFor(m_owner);
        m_owner->closeOverlays();
        if (host) {
            TipAlertView::shared().showTip(host, QStringLiteral("保存区域成功"), QStringLiteral("确定"));
            // The tip blocks its window until confirmed: that window comes to the front.
            host->raise();
            host->activateWindow();
        }
        return;
    }
    translateSelection();
}

void SnipWindowController::translateSelection() {
    const QImage picture = renderSelection();
    if (picture.isNull())
        return;
    QLabel *tip = m_drawView->tipLab();
    tip->setText(QStringLiteral("翻译中。。。"));
    m_drawView->layoutTip();
    tip->show();
    tip->raise();

    // The tool is shared, so these assignments replace the handlers of an earlier translation.
    // They are in place before translate() runs, so even an immediate answer reaches this overlay.
    ScreenTool &tool = ScreenTool::shared();
    QPointer<SnipWindowController> self(this);
    tool.view = m_drawView;
    tool.reslutBlock = [self](const QImage &translated) {
        if (self)
            self->showTranslationResult(translated);
    };
    tool.reslutBlock1 = [self](const QString &message) {
        if (self)
            self->handleTranslationError(message);
    };
    m_run = tool.translate(picture);
}

void SnipWindowController::showTranslationResult(const QImage &picture) {
    QLabel *image = m_drawView->translatImgV();
    // The label fills the view, so the translated picture lies exactly over the selected part of
    // the screen.
    image->setGeometry(m_drawView->rect());
    image->setPixmap(QPixmap::fromImage(picture));
    image->show();
    m_drawView->tipLab()->hide();
    m_drawView->update();
    logPrint(QStringLiteral("img=%1x%2").arg(picture.width()).arg(picture.height()));
}

void SnipWindowController::handleTranslationError(const QString &message) {
    logPrint(QStringLiteral("res=") + message);
    QLabel *tip = m_drawView->tipLab();
    if (m_mode == Mode::picker) {
        tip->setText(message);
        m_drawView->layoutTip();
    }
    // Taken now and compared after the delay, when the owner may already be showing another
    // opening.
    const quint64 session = m_owner->session();
    SnipOwner *owner = m_owner;
    QPointer<SnipWindowController> self(this);
    mainQueue().after(m_mode == Mode::picker ? kPickerErrorCloseMs : kQuickErrorCloseMs, this,
                      [self, owner, session] {
                          if (!self)
                              return;
                          self->m_drawView->tipLab()->hide();
                          // Only the opening that failed closes: a newer one stays.
                          if (owner->session() == session)
                              owner->closeOverlays();
                      });
}

void SnipWindowController::autoTranslateSavedRegion() {
    // Checked again because the overlay may have been closed during the delay.
    if (hasSelection())
        translateSelection();
}
