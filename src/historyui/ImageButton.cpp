/*
 * Makes flat icon buttons and changes their picture later. make() sets the first picture through
 * setImage(), so icon and "imageName" property stay in step as long as later changes go the same
 * way.
 */
#include "historyui/ImageButton.h"

#include <QIcon>
#include <QPushButton>

namespace ImageButton {

QPushButton *make(const QString &imageName, const QSize &size, QWidget *parent) {
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setFixedSize(size);
    // Set along with the button size, since Qt would otherwise use the style's own icon size.
    button->setIconSize(size);
    setImage(button, imageName);
    return button;
}

void setImage(QPushButton *button, const QString &imageName) {
    button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(imageName)));
    // A QIcon does not tell which file it came from, so the name is kept here.
    button->setProperty("imageName", imageName);
}

} // namespace ImageButton
