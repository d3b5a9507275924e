/*
 * Asks the X server for the root window's children and returns the frames of the visible ones,
 * frontmost first. The requests for all windows go out before the first reply is read, so the wait
 * is about one round trip instead of two per window. Pixels are turned into points with the
 * primary screen's ratio.
 */
#include "platform/screen/WindowList.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// xcb replies are allocated with malloc, so they must go through free, not delete.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;
} // namespace

QList<QRect> WindowList::frontToBack() {
    QList<QRect> out;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return out;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return out;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Ask for every window's state and place at once, then read the answers.
    QList<xcb_get_window_attributes_cookie_t> attrs;
    QList<xcb_get_geometry_cookie_t> geoms;
    for (int i = 0; i < count; ++i) {
        attrs.append(xcb_get_window_attributes(c, children[i]));
        geoms.append(xcb_get_geometry(c, children[i]));
    }
    const qreal dpr =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    // The tree lists windows bottom to top.
    for (int i = count - 1; i >= 0; --i) {
        // Both replies are fetched before either is judged, so no unread one stays queued in the
        // connection. A window closed since the tree was read gives a null reply and is skipped.
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attrs.at(i), nullptr));
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geoms.at(i), nullptr));
        if (!a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        // X reports the size without the border, which adds to both sides: width 800 with border 1
        // at ratio 2 gives 802 / 2 = 401 points.
        const QRect r(int(g->x / dpr), int(g->y / dpr), int((g->width + 2 * g->border_width) / dpr),
                      int((g->height + 2 * g->border_width) / dpr));
        if (r.width() > 1 && r.height() > 1)
            out.append(r);
    }
    return out;
}
