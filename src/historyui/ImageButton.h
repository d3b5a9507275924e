#pragma once

#include <QSize>
#include <QString>

class QPushButton;
class QWidget;

// The flat picture buttons of the history views: a push button showing a named picture from
// the resources (":/images/NAME.svg"), its name kept in the button's "imageName" property.
namespace ImageButton {

QPushButton *make(const QString &imageName, const QSize &size, QWidget *parent);
void setImage(QPushButton *button, const QString &imageName);

} // namespace ImageButton
