/*
 * Computes where a new window opens and applies it. frameOver does the pure geometry, and placeNew
 * picks the screen and turns the frame back into a content size.
 */
#include "uikit/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect WindowPlacement::frameOver(const QSize &contentSize, const QRect &over, const QRect &area) {
    const QSize frameSize(std::min(contentSize.width(), area.width()),
                          std::min(contentSize.height() + kTitleBarAllowance, area.height()));
    QRect frame(QPoint(), frameSize);
    frame.moveCenter(over.center());
    // QRect::right() is left + width - 1, hence the + 1: in an area 1920 wide from 0, a frame 1000
    // wide may start at 0 to 920. The size limit above keeps the upper bound from falling below
    // the lower.
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

void WindowPlacement::placeNew(QWidget *window, const QSize &contentSize, const QWidget *anchor) {
    const QWidget *over = anchor && anchor->window()->isVisible() ? anchor->window() : nullptr;
    QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(contentSize);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect frame = frameOver(contentSize, over ? over->frameGeometry() : area, area);
    // resize() takes the content size, so the title bar's share comes off again: content 500 high
    // makes a frame of 540.
    window->resize(frame.width(), frame.height() - kTitleBarAllowance);
    // A window not shown yet is placed by its frame's corner: the title bar lands inside too.
    window->move(frame.topLeft());
}
