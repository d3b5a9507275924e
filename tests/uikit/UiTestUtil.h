#pragma once

#include <QPushButton>
#include <QTest>
#include <QWidget>

// Clicks the view that is on top at pos (in top's coordinates), as a user would: the press
// goes to the deepest visible child there and travels up from it.
inline void clickAt(QWidget *top, const QPoint &pos) {
    QWidget *target = top->childAt(pos);
    if (!target)
        target = top;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, pos));
}

// A window with a push button filling it, to see whether clicks get through what covers it.
struct CoveredWindow {
    QWidget window;
    QPushButton *button;
    int buttonClicks = 0;

    CoveredWindow()
        : button(new QPushButton(QStringLiteral("beneath"), &window)) {
        window.resize(800, 600);
        button->setGeometry(window.rect());
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        window.show();
    }
};
