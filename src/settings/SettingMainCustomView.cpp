#include "settings/SettingMainCustomView.h"

#include "uikit/ViewStyle.h"

SettingMainCustomView::SettingMainCustomView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(ViewStyle::makeLabel(this, QString(), 16, Qt::black, Qt::AlignCenter, false)) {
    m_iconImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingMainCustomView::layoutSubviews() {
    // The title is centred 10 to the right of the middle; the icon ends 10 left of it.
    const QSize title = m_titleLab->sizeHint();
    const int titleX = (width() - title.width()) / 2 + 10;
    m_titleLab->setGeometry(titleX, (height() - title.height()) / 2, title.width(), title.height());
    m_iconImg->setGeometry(titleX - 10 - 18, (height() - 18) / 2, 18, 18);
}
