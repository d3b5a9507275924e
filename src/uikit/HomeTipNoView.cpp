#include "uikit/HomeTipNoView.h"

#include <algorithm>

#include "core/AppTheme.h"

#include "uikit/MessageText.h"
#include "uikit/ViewStyle.h"

HomeTipNoView::HomeTipNoView(QWidget *parent)
    : HomePanelOverlayView(QSize(397, 255), QStringLiteral("tip_bg1"), QStringLiteral("提示"), {QString()},
                           parent)
    , m_iconImg(addImage(QStringLiteral("tishi_r")))
    , m_tipLab(addMessage(QString(), 20, color333333(), QFont::Black)) {
    m_tipLab->setWordWrap(false); // broken into lines at layout
    absorbPanelClicks();
}

QString HomeTipNoView::message() const {
    return m_tipLab->text() == m_shown ? m_message : MessageText::plain(m_tipLab->text());
}

void HomeTipNoView::layoutContent() {
    // Icon centred 40 above the panel's centre; message 20 below it; button 40 below that. A
    // message of several lines lifts the block (below the title) and narrows the gaps, so the
    // button stays on the panel.
    constexpr int kIcon = 40, kButton = 40, kBottomMargin = 15, kBelowTitle = 50;
    m_message = message();
    const int room = panelSize().width() - 40;
    const MessageText::Fitted fitted = MessageText::fit(m_message, m_tipLab->font(), room, kMaxLines);
    m_shown = fitted.text;
    m_tipLab->setText(m_shown);
    placeCentred(m_tipLab, 0, QSize(room, std::max(fitted.size.height(), m_tipLab->fontMetrics().height())));
    const int bottom = panelSize().height() - kBottomMargin;
    int gapBelowIcon = 20;
    int gapAboveButton = 40;
    const auto blockHeight = [&] { return kIcon + gapBelowIcon + m_tipLab->height() + gapAboveButton + kButton; };
    int top = std::min(panelSize().height() / 2 - kIcon - 20, bottom - blockHeight());
    if (top < kBelowTitle) {
        gapBelowIcon = 10;
        gapAboveButton = 15;
        top = std::max(kBelowTitle, bottom - blockHeight());
    }
    placeCentred(m_iconImg, top, QSize(kIcon, kIcon));
    m_tipLab->move(m_tipLab->x(), m_iconImg->geometry().bottom() + 1 + gapBelowIcon);
    placeCentred(sureBtn(), m_tipLab->geometry().bottom() + 1 + gapAboveButton, QSize(268, kButton));
}
