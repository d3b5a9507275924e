#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// One thing wrong with a window as drawn: the window, the widget's object path inside it, the
// rule it breaks and what was measured.
struct LayoutFinding {
    QString window;
    QString path;
    QString rule;
    QString detail;

    // "window | path | rule": what an allow-list names.
    QString key() const;
    QString toString() const;
};

// The rules every window of the application keeps, checked on a widget tree and on the grab of
// its window (the grab is what the user sees; the tree says what each part is).
//
//   image      every picture a widget asks for is in the application's resources
//   inside     every visible widget lies inside its parent and inside its window (the content
//              of a scroll area may extend past the area's viewport)
//   text-fits  the text of a label or button fits it: neither cut nor elided, unless the widget
//              is one that is meant to elide (LayoutCheck::elidingWidgets)
//   contrast   text against the background it is drawn on: a ratio of at least 3:1
//   web-fills  a web view fills the box it is placed in: each of its edges meets its parent's
//              edge or a sibling placed beside it
//   dim-below  a dimming layer is drawn below the dialog it dims
//   overlap    no two visible controls overlap, and none lies hidden under another
class LayoutCheck {
public:
    // Checks root and everything visible below it. grab is root->window() grabbed (any device
    // pixel ratio); an empty grab skips the rules that read pixels.
    static QList<LayoutFinding> run(QWidget *root, const QString &windowName, const QImage &grab);

    // The widget's path below root: class names (with the object name, when it has one, and
    // the index among siblings of that class, when there are several), joined by "/".
    static QString objectPath(const QWidget *widget, const QWidget *root);

    // Widgets whose text is meant to be elided when it is long, by class and object path suffix.
    static const QStringList &elidingWidgets();

    // WCAG's contrast ratio of two colours (1 to 21).
    static double contrastRatio(const QColor &a, const QColor &b);
};
