/*
 * Shows the usage guide as a scrollable picture in a white panel over a dimmed background. The
 * constructor draws the picture once through useImage() and hands it to a label in the scroll
 * area, while layoutSubviews() centres the panel and gives the area the space below the title.
 * Clicking the close image or beside the panel hides and detaches the dialog without deleting it.
 */
#include "screen/ScreenTranslateUsrView.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include "platform/log/LogPrint.h"
#include "screen/HotKeyChoice.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"

ScreenTranslateUsrView::ScreenTranslateUsrView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgView(new ClickSwallowingView(this))
    , m_tip1Lab(new QLabel(QStringLiteral("使用教程"), m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_scrollView(new QScrollArea(m_bgView)) {
    m_bgView->setAttribute(Qt::WA_StyledBackground);
    m_bgView->setStyleSheet(QStringLiteral("background: white; border-radius: 15px;"));
    QFont f = m_tip1Lab->font();
    f.setPixelSize(15);
    m_tip1Lab->setFont(f);
    m_tip1Lab->setStyleSheet(QStringLiteral("color: rgb(51,51,51); background: transparent;"));
    auto *content = new QLabel;
    content->setPixmap(QPixmap::fromImage(useImage()));
    // The scroll area keeps its widget's own size by default, so this must match the picture from
    // useImage(); being taller than the viewport, it scrolls vertically.
    content->setFixedSize(600, 360);
    // The scroll area takes ownership of the label, which was created without a parent.
    m_scrollView->setWidget(content);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPointer<ScreenTranslateUsrView> self(this);
    ClickRecognizer::attach(m_closeImg, this, [self] {
        if (self)
            self->setParent(nullptr), self->hide();
    });
    ClickRecognizer::attach(this, this, [self] {
        if (self)
            self->setParent(nullptr), self->hide();
    });
    // The panel's own handler only logs, so it does not close the dialog.
    ClickRecognizer::attach(m_bgView, this, [] { logPrint(QStringLiteral("111")); });
}

void ScreenTranslateUsrView::layoutSubviews() {
    m_bgView->setGeometry((width() - 600) / 2, (height() - 300) / 2, 600, 300);
    m_closeImg->setGeometry(600 - 10 - 20, 10, 20, 20);
    m_tip1Lab->adjustSize();
    m_tip1Lab->move(20, 10);
    // A title 20 pixels high ends at 29, which puts the area at 50 and makes it 230 high, with 20
    // left below it.
    const int top = m_tip1Lab->geometry().bottom() + 1 + 20;
    m_scrollView->setGeometry(20, top, 600 - 40, 300 - top - 20);
}

void ScreenTranslateUsrView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 51));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

QImage ScreenTranslateUsrView::useImage() {
    QImage image(600, 360, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before the boxes are drawn.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Key names come from HotKeyChoice to match the user's keyboard labels. The default named in
    // step 3 must agree with the one resetHotKey() stores in ScreenTranslateSettingView.
    const QStringList steps = {
        QStringLiteral("1. 点击“设置选区”或按 %1，在屏幕上拖出要翻译的区域").arg(HotKeyChoice::snipKeys()),
        QStringLiteral("2. 点击“保存区域”保存选区，或点击“翻译”立即翻译"),
        QStringLiteral("3. 之后按实时翻译快捷键（默认 %1+T），译文会覆盖在选区上")
            .arg(HotKeyChoice::modifierLabel(QStringLiteral("command"))),
        QStringLiteral("4. 再按一次快捷键、按 Esc 或点击“取消”关闭译文"),
        QStringLiteral("“标准模式”在本机识别文字后逐行翻译；另一模式由服务器翻译整张图片"),
    };
    QFont f;
    f.setPixelSize(15);
    p.setFont(f);
    for (int i = 0; i < steps.size(); ++i) {
        // Boxes 52 high start every 68 pixels: the first at 16, the fifth at 288, ending at 340
        // inside the 360 available. A sixth would start at 356 and be cut off, so adding a step
        // means raising the height here and in the constructor.
        const QRect box(10, 16 + i * 68, 580, 52);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(15, 227, 189, 40));
        p.drawRoundedRect(box, 8, 8);
        p.setPen(QColor(51, 51, 51));
        p.drawText(box.adjusted(14, 0, -10, 0), Qt::AlignVCenter | Qt::TextWordWrap, steps.at(i));
    }
    return image;
}
