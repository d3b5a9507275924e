#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class HomeTipNoView;
class CustomSuccessTipView;

// Lays a modal one-button notice or success notice over a view: over the view's superview
// when it has one, else over the view itself, edge to edge. The notice stays until its
// button is clicked. One notice and one success notice exist at a time; showing one again
// moves the same view.
class TipAlertView {
public:
    static TipAlertView &shared();

    HomeTipNoView *tipView();
    CustomSuccessTipView *suceessView();

    void showTip(QWidget *view, const QString &message, const QString &buttonTitle);
    // savedPath: the file just saved, shown as "路径：…" under the title (none when empty).
    void showSuccess(QWidget *view, const QString &title, const QString &buttonTitle,
                     const QString &savedPath = QString());

    void sureTip();
    void sureTip1();

private:
    TipAlertView() = default;
    // Owned by the host they cover while shown; built again if a host took them down with it.
    QPointer<HomeTipNoView> m_tipView;
    QPointer<CustomSuccessTipView> m_successView;
};
