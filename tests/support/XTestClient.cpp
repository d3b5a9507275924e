/*
 * Drives an X server as a second client, turning keysyms and screen points into XTEST events. The
 * constructor connects and loads the keyboard mapping, and ok() must hold before the other methods
 * are used. Input methods queue their requests and end in sync(), so the server has processed the
 * input when they return, though the receiving application may not have reacted yet.
 */
#include "support/XTestClient.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

XTestClient::XTestClient(const QByteArray &display) {
    m_c = xcb_connect(display.constData(), nullptr);
    // xcb_connect() returns a connection object even on failure. Leaving here keeps m_symbols
    // null, which ok() reports and the destructor allows for.
    if (xcb_connection_has_error(m_c))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    m_symbols = xcb_key_symbols_alloc(m_c);
}

XTestClient::~XTestClient() {
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_c);
}

bool XTestClient::ok() const {
    return !xcb_connection_has_error(m_c) && m_symbols;
}

void XTestClient::press(const QList<quint32> &keysyms) {
    for (quint32 k : keysyms)
        xcb_test_fake_input(m_c, XCB_KEY_PRESS, keycode(k), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Reverse order keeps modifiers down until the main key is up: Control, Shift, A is released
    // as A, Shift, Control.
    for (auto it = keysyms.crbegin(); it != keysyms.crend(); ++it)
        xcb_test_fake_input(m_c, XCB_KEY_RELEASE, keycode(*it), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XTestClient::type(const QString &text) {
    // Latin-1 keysyms are the characters' own codes.
    for (QChar c : text)
        press({quint32(c.unicode())});
}

void XTestClient::click(int x, int y) {
    // Detail 0 makes the motion absolute, in root window coordinates; the button events then act
    // where the pointer stands.
    xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(x), qint16(y), 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

QImage XTestClient::windowImage(quint32 window, int w, int h) {
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, quint16(w), quint16(h), ~0u), nullptr);
    if (!reply)
        return {};
    QImage image;
    // Only tightly packed 32-bit pixels are accepted: a 10 by 5 window must give 200 bytes. The
    // QImage merely wraps the reply's memory, so copy() is needed before the reply is freed.
    if (reply->depth == 24 && xcb_get_image_data_length(reply) == w * h * 4)
        image = QImage(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32).copy();
    std::free(reply);
    return image;
}

void XTestClient::closeWindow(quint32 window) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m_c, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    sync();
}

bool XTestClient::grabKey(quint16 modifiers, quint32 keysym) {
    // The checked form returns the error here, for example when another client holds the grab,
    // instead of leaving it in the event queue.
    auto cookie = xcb_grab_key_checked(m_c, 0, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t *e = xcb_request_check(m_c, cookie)) {
        std::free(e);
        return false;
    }
    return true;
}

void XTestClient::ungrabKey(quint16 modifiers, quint32 keysym) {
    xcb_ungrab_key(m_c, keycode(keysym), m_root, modifiers);
    sync();
}

// Takes the first key that carries the keysym; 0 means that the current mapping has none.
xcb_keycode_t XTestClient::keycode(quint32 keysym) {
    xcb_keycode_t code = 0;
    if (xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym)) {
        code = codes[0];
        std::free(codes);
    }
    return code;
}

xcb_atom_t XTestClient::atom(const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The reply to this cheap query can only come after the server has handled the requests sent
// before it, so waiting for it works as a barrier.
void XTestClient::sync() {
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}
