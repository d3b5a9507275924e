/*
 * Builds a section of tiles from a list of styles and arranges them in evenly spread rows under a
 * title. setDataArr() rebuilds the cells, which hand clicks to selectItem() and badge hovers to
 * showHelpTip(). All cells share one help box, which moves to the section's superview after
 * construction and is placed afresh at each hover. Set type before the data, since the rebuild
 * reads it to choose help texts and tile size.
 */
#include "uikit/HomeMainItemView.h"

#include <QEvent>

#include <iterator>

#include "platform/log/LogPrint.h"
#include "uikit/CustomTextFieldCell.h"
#include "uikit/HomeItemCell.h"
#include "platform/dispatch/MainQueue.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
constexpr int kSectionInsetTop = 15;
constexpr int kRowSpacing = 15;
constexpr int kHelpBoxWidth = 300;
// Indexed by tile position. Each third entry is 30 instead of 150, which puts the box 120 pixels
// further left relative to its badge.
constexpr int kTipLefts[] = {150, 150, 30, 150, 150, 30, 150, 150, 30};
constexpr int kTipHeights[] = {95, 95, 65, 65, 65, 65, 80, 80, 125};
} // namespace

HomeMainItemView::HomeMainItemView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_lineView(new QWidget(this))
    , m_titleLab(ViewStyle::makeLabel(this, QStringLiteral("常用功能"), 14, Qt::black,
                                      Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_collectionView(new QWidget(this))
    , m_tipLab(new CustomTextFieldCell) {
    ViewLayer *line = ViewLayer::of(m_lineView);
    line->setCornerRadius(2);
    line->setBackgroundColor(QColor(0x0F, 0xE3, 0xBD));
    m_titleLab->setFont(ViewStyle::font(14, QFont::Black));
    m_tipLab->hide();
    // The help box lives in the section's superview so it can reach past the section.
    QPointer<HomeMainItemView> self(this);
    mainQueue().after(250, this, [self] {
        if (self)
            self->attachTipLabel();
    });
    layoutNow();
}

// The help box starts without a parent and belongs to this view until attachTipLabel() hands it to
// the superview. From then on the superview deletes it, and the QPointer turns null when it does.
HomeMainItemView::~HomeMainItemView() {
    if (m_tipLab && !m_tipLab->parent())
        delete m_tipLab;
}

// The order matters: reloadData() pairs texts with tiles by index alone. A text added here also
// needs an entry in kTipLefts and kTipHeights, or its tile gets the fallback values.
const QStringList &HomeMainItemView::commonTipTexts() {
    static const QStringList texts = {
        QStringLiteral("同声传译功能用于实时翻译外语声音，并且实时展示翻译后的单双语字幕，主要留学生线上线下"
                       "课堂，全场景会议，"
                       "交流，学习等涉及需要实时翻译声音的场景。用途广泛，实时翻译。"),
        QStringLiteral("屏幕实时翻译用于实时翻译设备屏幕中的图片或者文字，可以用于翻译漫画，游戏，网页，直播"
                       "字幕等各个场景的外语，"
                       "自动识别成对应语种，方便娱乐，办公等。"),
        QStringLiteral("文档翻译可用于翻译多语种的文档，直接生成对应语种的文档。"),
        QStringLiteral("图片翻译可用于翻译多语种的图片，直接生成对应语种的图片。"),
        QStringLiteral("翻译耳机功能可适用于有线和无线耳机配合使用，在您听课或者开会等翻译场景时，翻译后的语"
                       "种将通过耳机实时播放出来"),
        QStringLiteral("识别主播声音实时同传翻译出对应语言语音 "
                       "观众可直接听到翻译出的语音，可用于国际带货直播 游戏直播等应用场景"),
        QStringLiteral(
            "语音识别可以实时识别语音转成文字，适用于工作学习会议记录，完成后可以导出文字及音频记录。"),
        QStringLiteral("面试翻译可以识别对面说的话实时翻译出双语字幕，并且对方的提问可以通过ai生成对应的回答"
                       "，适用于面试回答。"),
        QStringLiteral("此功能可以实时翻译双方语音，（我方识别的是麦克风声音，对方识别的是系统声音）适用于线"
                       "上会议，直播连麦等场景"
                       "。"),
    };
    return texts;
}

int HomeMainItemView::tipLeftAt(int position) {
    // Positions outside the table get 150, the same default as HomeItemCell::tipLeft.
    return position >= 0 && position < int(std::size(kTipLefts)) ? kTipLefts[position] : 150;
}

int HomeMainItemView::tipHeightAt(int position) {
    return position >= 0 && position < int(std::size(kTipHeights)) ? kTipHeights[position] : 80;
}

void HomeMainItemView::setDataArr(const QList<HomeItemStyle> &styles) {
    m_dataArr = styles;
    reloadData();
}

// The height is not derived from the number of rows, and tiles below it are clipped. Two rows of
// 55-pixel tiles need 15 + 55 + 15 + 55 = 140.
void HomeMainItemView::setCollectionGeometry(int height, int leftInset, int rightInset) {
    m_collectionHeight = height;
    m_leftInset = leftInset;
    m_rightInset = rightInset;
    layoutNow();
}

void HomeMainItemView::reloadData() {
    // The old cells are deleted at once, so pointers taken earlier from cells() must not be used
    // after a rebuild.
    qDeleteAll(m_cells);
    m_cells.clear();
    QPointer<HomeMainItemView> self(this);
    for (int position = 0; position < m_dataArr.size(); ++position) {
        auto *cell = new HomeItemCell(m_collectionView);
        const HomeItemModel model = itemModel(m_dataArr.at(position));
        cell->bgImg()->setImageName(model.bgImgStr);
        cell->titleLab()->setText(model.titleStr.value_or(QString()));
        cell->iconImg()->setImageName(model.imageStr.value_or(QString()));
        // A tile without a text keeps tipText empty, and setType() below then hides its badge.
        if (type == 0 && position < commonTipTexts().size())
            cell->tipText = commonTipTexts().at(position);
        cell->tipLeft = tipLeftAt(position);
        cell->tipHeight = tipHeightAt(position);
        cell->setType(cell->tipText.has_value());
        cell->didHoverHelp = [self](HomeItemCell *c, bool entered) {
            if (self)
                self->showHelpTip(c, entered);
        };
        // The position is fixed at build time, so a changed order of the data needs a full rebuild
        // to report the right tile.
        ClickRecognizer::attach(cell, this, [this, position] { selectItem(position); });
        cell->show();
        m_cells.append(cell);
    }
    layoutCells();
}

void HomeMainItemView::selectItem(int position) {
    logPrint(QStringLiteral("home tile %1 clicked").arg(position));
    // Callers outside the tiles can pass any number, so the range is checked before the owner
    // hears of it.
    if (position < 0 || position >= m_dataArr.size())
        return;
    if (didSelectItem)
        didSelectItem(position);
}

// Runs from the delayed call in the constructor and is not repeated: if the section has no
// superview by then, the help box stays unattached and is not shown.
void HomeMainItemView::attachTipLabel() {
    if (!parentWidget()) {
        logPrint(QStringLiteral("no-superview"));
        return;
    }
    m_tipLab->setParent(parentWidget());
    m_tipLab->hide();
}

void HomeMainItemView::showHelpTip(HomeItemCell *cell, bool entered) {
    // A widget without a parent would open as a window of its own, so the box stays hidden until
    // it has a superview.
    m_tipLab->setVisible(entered && m_tipLab->parentWidget());
    if (!entered || !cell || !cell->tipText || !m_tipLab->parentWidget())
        return;
    // The badge's place is converted to the superview's coordinates, because the box is a child of
    // that view and not of the section.
    const QRect badge(cell->yiwenImg()->mapTo(m_tipLab->parentWidget(), QPoint(0, 0)),
                      cell->yiwenImg()->size());
    // With the badge at x = 400 and tipLeft 150, the box ends at 550 and starts at 250; with
    // tipLeft 30 it starts at 130.
    const int right = badge.left() + cell->tipLeft;
    m_tipLab->setText(*cell->tipText);
    // The box is as high as its text needs at its width: every line whole, no empty strip.
    m_tipLab->setGeometry(right - kHelpBoxWidth, badge.bottom() + 1 + 5, kHelpBoxWidth,
                          m_tipLab->heightForWidth(kHelpBoxWidth));
    m_tipLab->raise();
}

void HomeMainItemView::layoutSubviews() {
    const QSize title = m_titleLab->sizeHint();
    m_titleLab->setGeometry(20, 10, title.width(), title.height());
    const QRect t = m_titleLab->geometry();
    // The bar ends 4 pixels before the title's right end and shares its bottom edge. For a title
    // 56 pixels wide at x = 20, it runs from 42 to 72.
    m_lineView->setGeometry(t.right() + 1 - 4 - 30, t.bottom() + 1 - 4, 30, 4);
    // Keeps the bar behind the title's text, which it overlaps.
    m_lineView->lower();
    m_collectionView->setGeometry(m_leftInset, t.bottom() + 1,
                                  std::max(0, width() - m_leftInset - m_rightInset), m_collectionHeight);
    layoutCells();
}

void HomeMainItemView::layoutCells() {
    // Rows of as many tiles as fit, spread so the first and last touch the edges.
    const QSize item = itemSize();
    const int w = m_collectionView->width();
    // At least one tile per row, even when the area is narrower than a tile, so the divisions
    // below never get zero.
    const int perRow = std::max(1, w / item.width());
    // An area of 800 holds three 240-pixel tiles with gaps of (800 - 720) / 2 = 40, at x = 0, 280
    // and 560. Integer division can leave a few pixels over at the right.
    const int gap = perRow > 1 ? (w - perRow * item.width()) / (perRow - 1) : 0;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        m_cells.at(i)->setGeometry(column * (item.width() + gap),
                                   kSectionInsetTop + row * (item.height() + kRowSpacing), item.width(),
                                   item.height());
    }
}
