/*
 * Draws the result card in two steps. render() turns a record into texts, colours and visibility
 * flags, then calls layoutSubviews(), which places everything from the resulting text sizes. Two
 * members carry state between them: the whole file name text, and whether the status text stands
 * after the status image. The layout step uses only what render() left behind, so it can run again
 * at any size without the record.
 */
#include "document/DocTranslateResView.h"

#include "document/DocumentStatusWord.h"
#include "uikit/TextButton.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

QLabel *line(QWidget *parent, const QString &text) {
    return ViewStyle::makeLabel(parent, text, 12, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, false);
}

// "使用教程" is outlined, "上传文件" filled, both in the theme green.
CustomButton *roundButton(QWidget *parent, const QString &title, bool filled) {
    // Only one of fill and border is set; the other keeps the TextButton default.
    TextButton look;
    look.title = filled ? QColor(Qt::white) : ViewStyle::themeGreen();
    if (filled)
        look.fill = ViewStyle::themeGreen();
    else
        look.border = ViewStyle::themeGreen();
    return look.make(parent, title);
}

CustomButton *linkButton(QWidget *parent, const QString &title) {
    TextButton look;
    look.fill = ViewStyle::themeGreen();
    look.radius = 10;
    look.fontSize = 9;
    return look.make(parent, title);
}

} // namespace

// The file name, time and language texts are samples that render() replaces; the "状态:" caption and
// the button titles stay.
DocTranslateResView::DocTranslateResView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_iconImg(new ImageView(QStringLiteral("doc_icon"), this))
    , m_tipLab(line(this, QStringLiteral("暂无文件")))
    , m_bgView(new QWidget(this))
    , m_res1Lab(line(m_bgView, QStringLiteral("文件名称:测试英文txt")))
    , m_res2Lab(line(m_bgView, QStringLiteral("时间:2023-08-07 14:50:29")))
    , m_res3Lab(line(m_bgView, QStringLiteral("翻译语言:中文(简体)")))
    , m_res5Lab(line(m_bgView, QStringLiteral("状态:")))
    , m_statusImg(new ImageView(QStringLiteral("loading"), m_bgView))
    , m_resLab(line(m_bgView, QStringLiteral("文件翻译成功")))
    , m_reflshImg(new ImageView(QStringLiteral("reflsh"), m_bgView))
    , m_sureLab(linkButton(m_bgView, QStringLiteral("复制下载链接")))
    , m_saveLab(linkButton(m_bgView, QStringLiteral("保存译文")))
    , m_useBtn(roundButton(this, QStringLiteral("使用教程"), false))
    , m_uploadBtn(roundButton(this, QStringLiteral("上传文件"), true)) {
    // The second image name is a fallback for when the first one gives no image; the refresh image
    // below does the same.
    if (!m_iconImg->hasImage())
        m_iconImg->setImageName(QStringLiteral("home_wdfy"));
    if (!m_reflshImg->hasImage())
        m_reflshImg->setImageName(QStringLiteral("refash"));
    m_res1Lab->setObjectName(QStringLiteral("fileNameLab"));
    for (ImageView *image : {m_iconImg, m_reflshImg, m_statusImg})
        image->setProperty("tag", 2);
    ViewLayer *layer = ViewLayer::of(m_bgView);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(10);
}

void DocTranslateResView::render(const std::optional<DocumentTranslationModel> &record) {
    // The card body and the empty state exclude each other: exactly one of them is switched on.
    m_bgView->setVisible(bool(record));
    m_iconImg->setVisible(!record);
    m_tipLab->setVisible(!record);
    if (!record)
        return;
    // The whole text is kept because the layout shortens it to fit. Shortening the label's own
    // text again would lose the cut part for good when the card grows wider.
    m_fileNameText = QStringLiteral("文件名称:") + record->title;
    m_res1Lab->setText(m_fileNameText);
    m_res1Lab->setToolTip(record->title);
    m_res2Lab->setText(QStringLiteral("时间:") + record->time);
    m_res3Lab->setText(QStringLiteral("翻译语言：") + record->to);
    // Back to a neutral state first, so that each case below switches on only what it needs and
    // nothing remains from the previous record.
    m_statusImg->hide();
    m_reflshImg->hide();
    m_resAfterImage = false;
    ViewStyle::setTextColor(m_resLab, QColor(51, 51, 51));

    const auto state = DocumentStatusWord::of(record->status);
    // An unrecognised status leaves the status text as it was, in the neutral colour set above.
    if (state != DocumentStatusWord::State::other) {
        m_resLab->setText(DocumentStatusWord::cardText(state));
        ViewStyle::setTextColor(m_resLab, DocumentStatusWord::cardColor(state));
    }
    // The save button follows the copy button as this switch leaves it. isVisibleTo() reads that
    // button's flag relative to the card, so it works while the panel is not on screen, when
    // isVisible() would be false.
    switch (state) {
    case DocumentStatusWord::State::running:
        m_statusImg->setImageName(QStringLiteral("loading"));
        m_statusImg->show();
        m_reflshImg->show();
        m_sureLab->hide();
        m_resAfterImage = true;
        break;
    case DocumentStatusWord::State::succeeded:
        m_statusImg->setImageName(QStringLiteral("success"));
        m_statusImg->show();
        m_sureLab->show();
        m_resAfterImage = true;
        break;
    case DocumentStatusWord::State::failed:
        m_sureLab->hide();
        break;
    case DocumentStatusWord::State::other:
        break;
    }
    // The translated file can be saved whenever there is a link to it.
    m_saveLab->setVisible(m_sureLab->isVisibleTo(m_bgView) && !record->translatePath.isEmpty());
    // The texts have new widths and the status text may have moved, so everything is placed again.
    layoutSubviews();
}

// For a view of 330 by 200 the white body takes x 20, y 10, 290 by 140, and the buttons start at
// row 160. The tutorial button is centred at x 120 to 209 and the upload button starts at 220,
// which leaves 10 between them.
void DocTranslateResView::layoutSubviews() {
    const int w = width();
    const int h = height();
    // At height 200 the icon takes rows 60 to 79 and the text starts right below it at 80.
    m_iconImg->setGeometry((w - 20) / 2, h / 2 - 30 - 10, 20, 20);
    const QSize tip = m_tipLab->sizeHint();
    m_tipLab->setGeometry((w - tip.width()) / 2, m_iconImg->geometry().bottom() + 1, tip.width(),
                          tip.height());
    m_bgView->setGeometry(20, 10, w - 40, h - 60);
    const int bw = m_bgView->width();
    // A long file name (up to 255 bytes) is elided in its middle: its start and its extension stay.
    if (!m_fileNameText.isEmpty())
        m_res1Lab->setText(m_res1Lab->fontMetrics().elidedText(m_fileNameText, Qt::ElideMiddle, bw - 20));
    int y = 10;
    // The file name is already shortened here, so its size hint fits; the other rows are cut at
    // the same width of bw - 20.
    for (QLabel *label : {m_res1Lab, m_res2Lab, m_res3Lab, m_res5Lab}) {
        const QSize s = label->sizeHint();
        label->setGeometry(10, y, std::min(s.width(), bw - 20), s.height());
        y = label->geometry().bottom() + 1 + 10;
    }
    // The centre line of the "状态:" row, shared by the image, status text, refresh image and copy
    // button.
    const int statusY = m_res5Lab->geometry().center().y();
    m_statusImg->setGeometry(m_res5Lab->geometry().right() + 1 + 1, statusY - 10, 20, 20);
    // right() is the last column inside, so + 1 + 1 leaves one free pixel. With the caption at x
    // 10 and 30 wide, right() is 39, the image starts at 41 and ends at 60, and the text starts at
    // 62, or at 41 without the image.
    const int resX =
        (m_resAfterImage ? m_statusImg->geometry().right() : m_res5Lab->geometry().right()) + 1 + 1;
    m_resLab->setGeometry(resX, statusY - m_resLab->sizeHint().height() / 2, m_resLab->sizeHint().width(),
                          m_resLab->sizeHint().height());
    // The refresh image and the copy button overlap at the right end of this row; render() shows
    // at most one of them.
    m_reflshImg->setGeometry(bw - 10 - 15, statusY - 7, 15, 15);
    m_sureLab->setGeometry(bw - 10 - 80, statusY - 10, 80, 20);
    // One row higher, beside the target language, so it can be shown together with the copy
    // button.
    m_saveLab->setGeometry(bw - 10 - 80, m_res3Lab->geometry().center().y() - 10, 80, 20);
    const int row = m_bgView->geometry().bottom() + 1 + 10;
    m_useBtn->setGeometry((w - 90) / 2, row, 90, 30);
    m_uploadBtn->setGeometry(w - 10 - 100, row, 100, 30);
}
