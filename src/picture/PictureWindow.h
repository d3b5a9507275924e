#pragma once

#include <QWidget>

// The plain windows of the picture pages: untitled, white, holding one page, kept when closed
// and shown again the same way.
class PictureWindow {
public:
    static QWidget *make(QWidget *content);
    static void show(QWidget *window);
};
