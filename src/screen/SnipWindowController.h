#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QScreen>

#include <functional>
#include <optional>

class QPushButton;
class SnipDrawView;
class SnipOwner;
class SnipWindow;
class ToolContainer;

// One screen's overlay of a capture tool. In picker mode the screen is frozen and darkened,
// the window under the mouse lights up, a drag makes a selection and the tool bar under it
// translates, saves or cancels. In quick mode the saved region is selected at once and
// translated a quarter second later; any click or "取消" closes the tool.
class SnipWindowController : public QObject {
    Q_OBJECT
public:
    enum class Mode { picker, quick };

    SnipWindowController(SnipOwner *owner, Mode mode, QScreen *screen, int screenIndex);
    ~SnipWindowController() override;

    // Takes a picture of every screen and opens an overlay on each for the owner's current
    // opening; opened gets them, at once or once the desktop has answered. When the screen
    // cannot be seen, the user is told why, the owner closes and nothing else runs. Nothing runs
    // either when the owner has closed or opened anew by then.
    static void openOnEveryScreen(SnipOwner *owner, Mode mode,
                                  std::function<void(const QList<SnipWindowController *> &)> opened);
    // The screen could not be seen: the owner closes and the reason shows over the window the
    // user acted in (tipHostFor), not over the main window.
    static void reportCaptureFailure(SnipOwner *owner, const QString &error);
    // The window the tool's tips go over: the application's window the user started it from
    // while that is on screen, else the active window, else the first large visible one.
    static QWidget *tipHostFor(const SnipOwner *owner);

    // Shows the overlay over the screen's frozen picture (black where there is none).
    void startCapture(const QImage &screenPicture);
    void close();

    // Mouse and keys of the overlay window (points of the screen, y-down).
    void mouseMoved(const QPointF &at);
    void mouseDown(const QPointF &at, int clickCount);
    void mouseUp();
    void mouseDragged(const QPointF &at);
    void escape();

    // Tool-bar codes: 0 closes, 1 saves, 2 (and any other) translates.
    void toolClicked(int code);
    // Saves the selection as the quick translation's region, or translates it.
    void finish(bool save);
    void translateSelection();
    void showTranslationResult(const QImage &picture);
    void handleTranslationError(const QString &message);

    // The current selection in the screen's points; empty when none.
    QRect selection() const;
    bool hasSelection() const;
    SnipWindow *window() const { return m_window; }
    SnipDrawView *drawView() const { return m_drawView; }
    ToolContainer *toolContainer() const { return m_toolContainer; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QScreen *screen() const { return m_screen; }

    // The selection as a picture: the frozen screen's pixels under it, at full resolution.
    QImage renderSelection() const;

private:
    void highlightWindowUnderMouse(const QPointF &at);
    void updateHighlight(const QRect &rect);
    void placeToolBar();
    void showHandles();
    void autoTranslateSavedRegion();

    SnipOwner *m_owner;
    Mode m_mode;
    QPointer<QScreen> m_screen;
    int m_screenIndex;
    QImage m_originImage;
    QPointer<SnipWindow> m_window; // gone with its window when that is closed first
    SnipDrawView *m_drawView = nullptr;
    ToolContainer *m_toolContainer = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPointF m_startPoint;
    std::optional<QRect> m_lastRect;
    quint64 m_run = 0;
};
