#include "uikit/CustomButton.h"

#include "uikit/ViewStyle.h"

CustomButton::CustomButton(QWidget *parent)
    : ClickSwallowingView(parent) {
    titleLab();
    iconImg();
    layoutSubviews();
}

QLabel *CustomButton::titleLab() {
    if (!m_titleLab) {
        m_titleLab = ViewStyle::makeLabel(this, QString(), 13, Qt::black, Qt::AlignCenter, false);
        m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_titleLab;
}

ImageView *CustomButton::iconImg() {
    if (!m_iconImg) {
        m_iconImg = new ImageView(QStringLiteral("translate_down"), this);
        m_iconImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_iconImg;
}

void CustomButton::layoutSubviews() {
    // Title: 10 inside the left and right edges, centred vertically at its text height.
    const int h = std::min(m_titleLab->sizeHint().height(), height());
    m_titleLab->setGeometry(10, (height() - h) / 2, std::max(0, width() - 20), h);
    // Arrow: 10 × 7, centred vertically, its right edge 5 inside the button's.
    m_iconImg->setGeometry(width() - 5 - 10, (height() - 7) / 2, 10, 7);
}
