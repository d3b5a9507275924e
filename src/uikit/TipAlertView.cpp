/*
 * Shows two kinds of notice over a given view, a plain tip and a success message, through one
 * shared object. Each notice is built on first use and then reused: showing it rewrites its texts
 * and pins it in place, and a click on its button takes it out of its superview again.
 */
#include "uikit/TipAlertView.h"

#include <QApplication>

#include "uikit/ClickRecognizer.h"
#include "uikit/CustomSuccessTipView.h"
#include "uikit/EdgePin.h"
#include "uikit/HomeTipNoView.h"

TipAlertView &TipAlertView::shared() {
    static TipAlertView instance;
    return instance;
}

HomeTipNoView *TipAlertView::tipView() {
    if (!m_tipView) {
        m_tipView = new HomeTipNoView;
        // Attached only when the notice is created, so showing it repeatedly does not add further
        // click handlers.
        new ClickRecognizer(m_tipView->sureBtn(),
                            [](ClickRecognizer *) { TipAlertView::shared().sureTip(); });
    }
    return m_tipView;
}

CustomSuccessTipView *TipAlertView::suceessView() {
    if (!m_successView) {
        m_successView = new CustomSuccessTipView;
        new ClickRecognizer(m_successView->sureBtn(),
                            [](ClickRecognizer *) { TipAlertView::shared().sureTip1(); });
    }
    return m_successView;
}

namespace {
// Writes the texts, then lays the notice over the view's superview (or the view itself).
void present(HomeOverlayView *notice, QLabel *message, CustomButton *button, QWidget *view,
             const QString &text, const QString &buttonTitle) {
    // The texts go in first and the layout runs last, so that it works with the new texts and the
    // place the notice was just pinned to.
    message->setText(text);
    button->titleLab()->setText(buttonTitle);
    EdgePin::addAndPin(notice, EdgePin::superviewOrSelf(view));
    notice->layoutNow();
}
} // namespace

void TipAlertView::showTip(QWidget *view, const QString &message, const QString &buttonTitle) {
    if (view)
        present(tipView(), tipView()->tipLab(), tipView()->sureBtn(), view, message, buttonTitle);
}

void TipAlertView::showSuccess(QWidget *view, const QString &title, const QString &buttonTitle,
                               const QString &savedPath) {
    if (!view)
        return;
    // Set before present, whose closing layout then already finds the path in the view.
    suceessView()->setSavedPath(savedPath);
    present(suceessView(), suceessView()->tipLab(), suceessView()->sureBtn(), view, title, buttonTitle);
}

void TipAlertView::sureTip() {
    // Only detaches the notice; m_tipView is left as it is for tipView() to check next time.
    EdgePin::removeFromSuperview(m_tipView);
}

void TipAlertView::sureTip1() {
    EdgePin::removeFromSuperview(m_successView);
}
