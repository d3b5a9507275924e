/*
 * Builds a white rounded well with an image view filling it and places three buttons below. The
 * button look comes from the static makeButton, which can also be used without an instance of this
 * view.
 */
#include "picture/PictrueTranslateResView.h"

#include "platform/log/LogPrint.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TextButton.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

// Sets either a fill or a border, never both; the title is white on the fill and green inside the
// border.
CustomButton *PictrueTranslateResView::makeButton(QWidget *parent, const QString &title, bool filled,
                                                  int fontSize) {
    const QColor green = ViewStyle::themeGreen();
    TextButton look;
    look.title = filled ? QColor(Qt::white) : green;
    if (filled)
        look.fill = green;
    else
        look.border = green;
    look.fontSize = fontSize;
    return look.make(parent, title);
}

PictrueTranslateResView::PictrueTranslateResView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgView(new QWidget(this))
    , m_resImg(new ImageView(m_bgView))
    , m_useBtn(makeButton(this, QStringLiteral("历史记录"), false))
    , m_uploadBtn(makeButton(this, QStringLiteral("上传图片"), false))
    , m_startBtn(makeButton(this, QStringLiteral("开始翻译"), true)) {
    ViewLayer *well = ViewLayer::of(m_bgView);
    well->setBackgroundColor(Qt::white);
    well->setCornerRadius(10);
    m_resImg->setProperty("tag", 2);
    ClickRecognizer::attach(m_bgView, this, [] { logPrint(QStringLiteral("111")); });
}

// The 60 taken from the height is 10 above the well, 10 below it, 30 for the buttons and 10 under
// them. At a height of 400 the well is 340 high and the buttons start at 360.
void PictrueTranslateResView::layoutSubviews() {
    m_bgView->setGeometry(20, 10, width() - 40, height() - 60);
    m_resImg->setGeometry(m_bgView->rect());
    const int row = m_bgView->geometry().bottom() + 1 + 10;
    m_useBtn->setGeometry(15, row, 80, 30);
    m_uploadBtn->setGeometry(m_useBtn->geometry().right() + 1 + 10, row, 80, 30);
    // Placed from the right edge, so it moves with the width while the other two stay at the left.
    m_startBtn->setGeometry(width() - 10 - 100, row, 100, 30);
}
