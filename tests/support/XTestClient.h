#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// A client of its own on an X server that acts as the user does through XTEST: presses keys,
// types text, clicks; it can also hold or probe key grabs and ask a window to close.
class XTestClient {
public:
    explicit XTestClient(const QByteArray &display);
    ~XTestClient();
    XTestClient(const XTestClient &) = delete;
    XTestClient &operator=(const XTestClient &) = delete;

    bool ok() const;

    // Presses the keys in order and releases them in reverse, as a user types a combination.
    void press(const QList<quint32> &keysyms);
    // Types plain ASCII text (letters, digits, blanks and the characters of the unshifted keys)
    // key by key.
    void type(const QString &text);
    // A left click at a point of the screen.
    void click(int x, int y);
    // What the window shows on the screen (a 24-bit screen); null when it cannot be read.
    QImage windowImage(quint32 window, int w, int h);
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void closeWindow(quint32 window);

    // Grabs the key with the modifiers on the root window; false when another client holds it.
    bool grabKey(quint16 modifiers, quint32 keysym);
    void ungrabKey(quint16 modifiers, quint32 keysym);

private:
    xcb_keycode_t keycode(quint32 keysym);
    xcb_atom_t atom(const char *name);
    void sync();

    xcb_connection_t *m_c = nullptr;
    xcb_key_symbols_t *m_symbols = nullptr;
    xcb_window_t m_root = 0;
};
