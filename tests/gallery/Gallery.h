#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// Every window, page, dialog, card, alert, tip and overlay a user can reach, each in the states
// a user meets it in. open() builds it over stand-in data and shows it, and returns the widget
// to check: a page, or the overlay laid over its host; the window it lies in is grabbed. The
// caller deletes that window afterwards.
struct GalleryWindow {
    QString window; // the class the user sees
    QString state;  // "empty", "filled", "error", "longest" …
    std::function<QWidget *()> open;
};

namespace Gallery {

// Points the application's services at the stand-in backend (its address) and fills the
// replies pages ask for when they open.
void prepare(const QString &backendBase);

QList<GalleryWindow> windows();

// The longest texts the pages take: a file name of 255 characters, a tip of two sentences…
QString longestFileName();

} // namespace Gallery
