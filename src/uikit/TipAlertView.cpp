#include "uikit/TipAlertView.h"

#include <QApplication>

#include "home/CustomSuccessTipView.h"
#include "home/HomeTipNoView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"

TipAlertView &TipAlertView::shared()
{
    static TipAlertView instance;
    return instance;
}

HomeTipNoView *TipAlertView::tipView()
{
    if (!m_tipView) {
        m_tipView = new HomeTipNoView;
        new ClickRecognizer(m_tipView->sureBtn(), [](ClickRecognizer *) { TipAlertView::shared().sureTip(); });
    }
    return m_tipView;
}

CustomSuccessTipView *TipAlertView::suceessView()
{
    if (!m_successView) {
        m_successView = new CustomSuccessTipView;
        new ClickRecognizer(m_successView->sureBtn(), [](ClickRecognizer *) { TipAlertView::shared().sureTip1(); });
    }
    return m_successView;
}

void TipAlertView::showTip(QWidget *view, const QString &message, const QString &buttonTitle)
{
    if (!view)
        return;
    HomeTipNoView *tip = tipView();
    tip->tipLab()->setText(message);
    tip->sureBtn()->titleLab()->setText(buttonTitle);
    EdgePin::addAndPin(tip, EdgePin::superviewOrSelf(view));
    tip->layoutNow();
}

void TipAlertView::showSuccess(QWidget *view, const QString &title, const QString &buttonTitle)
{
    if (!view)
        return;
    CustomSuccessTipView *tip = suceessView();
    tip->tipLab()->setText(title);
    tip->sureBtn()->titleLab()->setText(buttonTitle);
    EdgePin::addAndPin(tip, EdgePin::superviewOrSelf(view));
    tip->layoutNow();
}

void TipAlertView::sureTip() { EdgePin::removeFromSuperview(m_tipView); }

void TipAlertView::sureTip1() { EdgePin::removeFromSuperview(m_successView); }
