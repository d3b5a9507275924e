/*
 * Reports an error in a modal box with one confirming button, or hands the same details to an
 * installed presenter instead. The presenter sits in a function-local static that setPresenter
 * replaces and show reads on each call, so a change applies from the next alert on.
 */
#include "ai/AIWarningAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {
AIWarningAlert::Presenter &presenter() {
    static AIWarningAlert::Presenter p;
    return p;
}

QMessageBox::Icon boxIcon(AIWarningAlert::Style style) {
    switch (style) {
    case AIWarningAlert::Style::informational:
        return QMessageBox::Information;
    case AIWarningAlert::Style::critical:
        return QMessageBox::Critical;
    case AIWarningAlert::Style::warning:
        break;
    }
    return QMessageBox::Warning;
}
} // namespace

void AIWarningAlert::setPresenter(Presenter p) {
    presenter() = std::move(p);
}

void AIWarningAlert::show(const QString &message, const QString &informativeText,
                          const std::optional<QIcon> &icon, Style style) {
    // An empty std::function tests false, which is how setting an empty presenter brings the box
    // back.
    if (presenter()) {
        presenter()({message, informativeText, icon.has_value(), style});
        return;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(boxIcon(style));
    box.setText(message);
    box.setInformativeText(informativeText);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    // Without an icon of the caller's the caution sign is shown.
    const QIcon shown = icon ? *icon : box.style()->standardIcon(QStyle::SP_MessageBoxWarning);
    box.setIconPixmap(shown.pixmap(64, 64));
    // exec runs a nested event loop, so timers, replies and deletions can still happen before show
    // returns.
    box.exec();
}

void showAlert(const QString &message, const QString &informativeText, const std::optional<QIcon> &icon,
               AIWarningAlert::Style style) {
    AIWarningAlert::show(message, informativeText, icon, style);
}
