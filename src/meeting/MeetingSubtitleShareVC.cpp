/*
 * Lays out a fixed-size page that offers one link as a QR code and as a copy button. The
 * constructor places everything from top to bottom using measured label heights, and the two
 * actions work on the stored link and on the window around the page.
 */
#include "meeting/MeetingSubtitleShareVC.h"

#include "core/AppTheme.h"
#include "platform/qr/QrCodeImage.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/PasteboardCopy.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

MeetingSubtitleShareVC::MeetingSubtitleShareVC(const QString &link, QWidget *parent)
    : QWidget(parent)
    , shareURL(link) {
    resize(kSize);
    ViewLayer *layer = ViewLayer::of(this);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(10);
    const int w = kSize.width();
    const QColor darkGrey = rgbColor(51, 51, 51);

    m_closeImg = new ImageView(QStringLiteral("close"), this);
    m_closeImg->setGeometry(w - 10 - 25, 15, 25, 25);
    m_closeImg->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_closeImg, this, [this] { closeAction(); });

    m_titleLab = ViewStyle::makeLabel(this, QStringLiteral("字幕共享"), 16, darkGrey, Qt::AlignCenter, false);
    m_titleLab->setFont(ViewStyle::font(16, QFont::Black));
    // Measured after the heavier font is set, because the code image below is placed from this
    // height.
    const int titleHeight = m_titleLab->sizeHint().height();
    m_titleLab->setGeometry((w - 220) / 2, 24, 220, titleHeight);

    m_codeImg = new ImageView(this);
    const QImage code = QrCodeImage::make(shareURL, kCodeSide);
    // If no code could be made the image stays empty but keeps its place, and the link can still
    // be copied.
    if (!code.isNull())
        m_codeImg->setImage(code);
    m_codeImg->setGeometry((w - kCodeSide) / 2, 24 + titleHeight + 28, kCodeSide, kCodeSide);

    m_tipLab = ViewStyle::makeLabel(this, QStringLiteral("字幕共享(扫码或复制链接)"), 14, darkGrey, Qt::AlignCenter, true);
    // QRect::bottom() is one less than top plus height, hence the + 1. The size hint steps in when
    // the label reports no height for the width.
    m_tipLab->setGeometry((w - 240) / 2, m_codeImg->geometry().bottom() + 1 + 16, 240,
                          m_tipLab->heightForWidth(240) > 0 ? m_tipLab->heightForWidth(240) : m_tipLab->sizeHint().height());

    m_copyBtn = new CustomButton(this);
    ViewLayer *copyLayer = ViewLayer::of(m_copyBtn);
    copyLayer->setCornerRadius(20);
    copyLayer->setBackgroundColor(Qt::black);
    m_copyBtn->titleLab()->setText(QStringLiteral("复制链接"));
    m_copyBtn->titleLab()->setFont(systemFont(15));
    ViewStyle::setTextColor(m_copyBtn->titleLab(), Qt::white);
    m_copyBtn->iconImg()->hide();
    // Anchored to the bottom edge: 360 - 24 - 40 puts the button at 296, whatever the label
    // heights above.
    m_copyBtn->setGeometry((w - 200) / 2, kSize.height() - 24 - 40, 200, 40);
    m_copyBtn->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_copyBtn, this, [this] { copyAction(); });
}

void MeetingSubtitleShareVC::copyAction() {
    PasteboardCopy::copyValue(this, shareURL);
}

// Hiding sends no close event, so the side window's owner is not asked and its pointer to the
// window stays set.
void MeetingSubtitleShareVC::closeAction() {
    // Only hidden: the meeting window keeps it and shows it again on the next request.
    window()->hide();
}
