/*
 * Keeps one reusable text tip: each show sets its text, pins it over the given view and schedules
 * its removal on the main queue.
 */
#include "uikit/TipTool.h"

#include "platform/dispatch/MainQueue.h"
#include "uikit/CustomTipView.h"
#include "uikit/EdgePin.h"

TipTool &TipTool::shared() {
    static TipTool instance;
    return instance;
}

CustomTipView *TipTool::tipView() {
    // The guarded pointer reads null once a host has deleted the tip along with itself, so a new
    // one is built.
    if (!m_tipView)
        m_tipView = new CustomTipView;
    return m_tipView;
}

void TipTool::show(QWidget *view, const QString &text) {
    show(view, text, 1000);
}

void TipTool::show(QWidget *view, const QString &text, int ms) {
    if (!view)
        return;
    CustomTipView *tip = tipView();
    tip->tipLab()->setText(text);
    EdgePin::addAndPin(tip, view);
    tip->layoutNow();
    mainQueue().after(ms, [] { EdgePin::removeFromSuperview(TipTool::shared().m_tipView); });
}
