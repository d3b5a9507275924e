/*
 * Shows one picture record: its translated or source picture on the left, the recognised and
 * translated texts on the right. The owner sets model and then calls showModel, which fills the
 * texts and starts loading the translated picture. The tabs load one picture or the other through
 * showPicture, and layoutViews runs again whenever a text, a picture or the page's size changes.
 * Copying and saving read model, not what is on screen.
 */
#include "picture/PictureDetailVC.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollArea>

#include "core/PictureHistoryPictures.h"
#include "picture/PictureSave.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TextButton.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

using Side = PictureHistoryPictures::Side;
// The background of the tab whose picture is chosen; the other tab gets the lighter grey below,
// which is also what tab() gives a button that is not black.
const QColor kSelected(153, 153, 153);
const QColor kUnselected(240, 240, 240);

CustomButton *tab(QWidget *parent, const QString &title, bool filledBlack) {
    TextButton look;
    look.title = filledBlack ? QColor(Qt::white) : QColor(Qt::black);
    look.fill = filledBlack ? QColor(Qt::black) : kUnselected;
    look.radius = 5;
    look.fontSize = 14;
    return look.make(parent, title);
}

QScrollArea *textScroll(QWidget *parent, QLabel *text) {
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the label follow the width of the visible area; with the horizontal bar off, long text
    // is reached by scrolling down.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clears the background of the area, its viewport and the label within, so the page shows
    // through.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The scroll area takes ownership of the label, which is why resultText makes it without a
    // parent.
    scroll->setWidget(text);
    return scroll;
}

QLabel *resultText() {
    auto *label = ViewStyle::makeLabel(nullptr, QString(), 12, Qt::black, Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The two result labels are assigned inside the initialisers of their scroll areas. A default
// value on either label, if it were declared after its scroll area, would be applied later and
// wipe the pointer.
PictureDetailVC::PictureDetailVC(QWidget *parent)
    : BaseViewController(parent)
    , m_newLab(tab(this, QStringLiteral("译图"), false))
    , m_oldLab(tab(this, QStringLiteral("原图"), false))
    , m_saveLab(tab(this, QStringLiteral("保存译图"), true))
    , m_imageImg(new ImageView(this))
    , m_langueLab(ViewStyle::makeLabel(this, QStringLiteral("自动检测=>中文"), 12, QColor(51, 51, 51),
                                       Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_shebieLab(ViewStyle::makeLabel(this, QStringLiteral("识别结果"), 14, Qt::black, Qt::AlignLeft, false))
    , m_fanyiLab(ViewStyle::makeLabel(this, QStringLiteral("翻译结果"), 14, Qt::black, Qt::AlignLeft, false))
    , m_scrollView(textScroll(this, m_shebieJieguoLab = resultText()))
    , m_scroll1View(textScroll(this, m_fanyijieguoLab = resultText()))
    , m_copy1Lab(tab(this, QStringLiteral("复制"), true))
    , m_copy2Lab(tab(this, QStringLiteral("复制"), true)) {
    // Marks the translated tab from the start, matching the picture showModel loads first.
    selectTab(true);
    ClickRecognizer::attach(m_newLab, this, [this] { didTap(); });
    ClickRecognizer::attach(m_oldLab, this, [this] { didTap1(); });
    ClickRecognizer::attach(m_saveLab, this, [this] { didTap2(); });
    // Reads model at the moment of the click, so the button follows a record set after the page
    // was built.
    ClickRecognizer::attach(m_copy1Lab, this, [this] { copy(model ? model->sourceText : QString()); });
    ClickRecognizer::attach(m_copy2Lab, this, [this] { copy(model ? model->resultText : QString()); });
    layoutViews();
}

// Without a model the page keeps what it shows. The layout comes after the texts because the
// language line is sized to its content.
void PictureDetailVC::showModel() {
    if (!model)
        return;
    // The tabs keep their colours; the translated picture is shown first.
    showPicture(true);
    m_langueLab->setText(model->form + QStringLiteral(" => ") + model->to);
    m_shebieJieguoLab->setText(model->sourceText);
    m_fanyijieguoLab->setText(model->resultText);
    layoutViews();
}

// Changes colours and nothing else; the picture is loaded separately by showPicture.
void PictureDetailVC::selectTab(bool translated) {
    ViewLayer::of(m_newLab)->setBackgroundColor(translated ? kSelected : kUnselected);
    ViewLayer::of(m_oldLab)->setBackgroundColor(translated ? kUnselected : kSelected);
}

void PictureDetailVC::showPicture(bool translated) {
    // Numbers each request so that a late answer can be told from the current one. If the
    // translated picture is request 1 and a click on the other tab starts request 2, the answer to
    // 1 finds 1 != 2 and is dropped. The number also goes up without a model, which cancels a load
    // still under way.
    const int load = ++m_pictureLoad;
    // Takes the old picture away at once, so it is not seen under the other tab while the new one
    // loads.
    m_imageImg->clearImage();
    if (!model)
        return;
    // Nothing comes back once this page is gone.
    PictureHistoryPictures::load(this, *model, translated ? Side::translated : Side::source,
                                 PictureHistoryPictures::kShownBound, [this, load](const QImage &picture) {
                                     if (load != m_pictureLoad)
                                         return;
                                     m_imageImg->setImage(picture);
                                     // The frame is fitted to the picture's own size, which is
                                     // known only now.
                                     layoutViews();
                                 });
}

void PictureDetailVC::didTap() {
    showPicture(true);
    selectTab(true);
}

void PictureDetailVC::didTap1() {
    showPicture(false);
    selectTab(false);
}

// Saves the translated picture whichever tab is chosen. This page speaks up only on failure, and
// only if it still exists when the outcome arrives.
void PictureDetailVC::didTap2() {
    if (!model)
        return;
    QPointer<PictureDetailVC> self(this);
    PictureSave::runForRecord(this, *model, Side::translated, [self](const PictureSave::Outcome &o) {
        if (self && !o.error.isEmpty())
            TipAlertView::shared().showTip(self, PictureSave::failureText(o.error), QStringLiteral("确定"));
    });
}

void PictureDetailVC::copy(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    TipTool::shared().show(this, QStringLiteral("复制成功"));
}

void PictureDetailVC::resizeEvent(QResizeEvent *event) {
    BaseViewController::resizeEvent(event);
    layoutViews();
}

// Each row is placed from the one before it, so the order of these calls matters: the tabs run
// left to right, and the right half starts at the middle of the page and runs downwards.
void PictureDetailVC::layoutViews() {
    const int w = width();
    const int h = height();
    const int cx = w / 2;
    m_newLab->setGeometry(10, 20, 80, 30);
    m_oldLab->setGeometry(m_newLab->geometry().right() + 1 + 10, 20, 80, 30);
    m_saveLab->setGeometry(m_oldLab->geometry().right() + 1 + 10, 20, 100, 30);
    // The frame used while no picture is there. A picture is shrunk to fit it in proportion but
    // never enlarged, since the bound is also limited to the picture's own size: 800 × 600 becomes
    // 400 × 300, and 200 × 100 stays as it is.
    QSize shown(400, 350);
    if (m_imageImg->hasImage() && !m_imageImg->image().isNull())
        shown = m_imageImg->image().size().scaled(QSize(400, 350).boundedTo(m_imageImg->image().size()),
                                                  Qt::KeepAspectRatio);
    // Centres the picture on a fixed point, 200 left of the middle and 30 below it, so pictures of
    // different shapes share one centre. On a page of 1000 × 600 that point is (300, 330), and a
    // 400 × 300 picture starts at (100, 180).
    m_imageImg->setGeometry(cx - 200 - shown.width() / 2, h / 2 + 30 - shown.height() / 2, shown.width(),
                            shown.height());
    m_langueLab->setGeometry(QRect(QPoint(cx, 20), m_langueLab->sizeHint()));
    m_shebieLab->setGeometry(
        QRect(QPoint(cx, m_langueLab->geometry().bottom() + 1 + 10), m_shebieLab->sizeHint()));
    m_scrollView->setGeometry(cx, m_shebieLab->geometry().bottom() + 1 + 10, w - 10 - cx, 200);
    // Half of the button's height of 25, rounded down, is taken off the heading's centre, so the
    // two line up.
    m_copy1Lab->setGeometry(w - 10 - 60, m_shebieLab->geometry().center().y() - 12, 60, 25);
    // The second text block starts from the page's middle height, not from the end of the first,
    // so it moves when the page grows taller while the first block stays at the top.
    m_fanyiLab->setGeometry(QRect(QPoint(cx, h / 2 + 30), m_fanyiLab->sizeHint()));
    m_scroll1View->setGeometry(cx, m_fanyiLab->geometry().bottom() + 1 + 10, w - 10 - cx, 200);
    m_copy2Lab->setGeometry(w - 10 - 60, m_fanyiLab->geometry().center().y() - 12, 60, 25);
}
