/*
 * Fits the tip box to its message on each layout pass. The host writes straight into the label, so
 * layoutSubviews first recovers the whole message, fits it, puts the fitted form back and sets the
 * panel size before the base class lays out.
 */
#include "uikit/CustomTipView.h"

#include <algorithm>

#include "uikit/MessageText.h"
#include "uikit/ViewStyle.h"

namespace {
constexpr int kMinWidth = 130, kMinHeight = 40;
constexpr int kPadX = 16, kPadY = 8;
constexpr int kMaxWidth = 420; // a long message reads better in lines than across a window
constexpr int kWindowMargin = 20;
} // namespace

CustomTipView::CustomTipView(QWidget *parent)
    : HomeOverlayView(QSize(kMinWidth, kMinHeight), Qt::black, false, parent)
    , m_tipLab(ViewStyle::makeLabel(this, QStringLiteral("提示"), 15, Qt::white)) {
    m_tipLab->setParent(bgView());
    m_tipLab->setWordWrap(false); // broken into lines here, at the width the box is given
    m_tipLab->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString CustomTipView::message() const {
    // Text equal to m_shown is the fitted form written here, so the stored message still holds.
    // Without this test a second layout would take a shortened text for the whole message.
    return m_tipLab->text() == m_shown ? m_message : MessageText::plain(m_tipLab->text());
}

void CustomTipView::layoutSubviews() {
    m_message = message();
    // A view 300 wide leaves 260 for the box and 228 for its text; a view with no width yet gets
    // the full 420.
    const int room =
        std::min(kMaxWidth, (width() > 0 ? width() : kMaxWidth + 2 * kWindowMargin) - 2 * kWindowMargin);
    const MessageText::Fitted fitted =
        MessageText::fit(m_message, m_tipLab->font(), std::max(room - 2 * kPadX, 1), kMaxLines);
    m_shown = fitted.text;
    m_tipLab->setText(m_shown);
    setPanelSize(QSize(std::max(kMinWidth, fitted.size.width() + 2 * kPadX),
                       std::max(kMinHeight, fitted.size.height() + 2 * kPadY)));
    HomeOverlayView::layoutSubviews();
}

void CustomTipView::layoutPanel() {
    m_tipLab->setGeometry(bgView()->rect());
}
