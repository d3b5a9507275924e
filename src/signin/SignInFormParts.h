#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

// The pieces the sign-in forms are built from: the hairline between rows, the round action
// buttons and the text fields with their placeholder.
namespace SignInFormParts {

inline QWidget *separator(QWidget *parent) {
    auto *w = new QWidget(parent);
    ViewLayer::of(w)->setBackgroundColor(QColor(240, 240, 240));
    return w;
}

inline QPushButton *roundButton(const QString &title, const QString &background, QWidget *parent,
                                const QString &textColor = QStringLiteral("white")) {
    auto *b = new QPushButton(title, parent);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 20px; background: %1;"
                                    " color: %2; font-size: 15px; }")
                         .arg(background, textColor));
    return b;
}

template <typename Field>
Field *field(const QString &placeholder, QWidget *parent) {
    auto *f = new Field(parent);
    f->textFiled->setPlaceholderText(placeholder);
    f->textFiled->setFont(ViewStyle::font(16));
    return f;
}

} // namespace SignInFormParts
