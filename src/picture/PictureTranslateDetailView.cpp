/*
 * Presents one translated picture record in a panel and runs its copy, enlarge and save buttons.
 * showRecord() stores the record in model and fills the two text boxes; the later actions work
 * from that model, not from what is on screen. Enlarging loads a picture in the background and
 * passes it to a nested viewer, while saving goes through PictureSave with the stored picture.
 * Both finish later, so their callbacks check that the result is still wanted or that this view
 * still exists.
 */
#include "picture/PictureTranslateDetailView.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include "core/AppTheme.h"
#include "core/PictureHistoryPictures.h"
#include "platform/log/LogPrint.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureSave.h"
#include "platform/dispatch/MainQueue.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
// Milliseconds between a finished save and its success tip; a failure tip is shown without this
// wait.
constexpr int kSavedTipDelayMs = 250;
using Side = PictureHistoryPictures::Side;
} // namespace

// The label and copy image pointers are taken out of m_box1 and m_box2, and members are
// initialised in the order of their declaration. The boxes must therefore stay declared ahead of
// those pointers in the class, or the pointers would be read before makeBox() has filled them.
PictureTranslateDetailView::PictureTranslateDetailView(QWidget *parent)
    : OverlayView(QSize(600, 500), {QColor(0, 0, 0, 51), 10, Qt::white, 10}, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_tipLab(ViewStyle::makeLabel(bgView(), QStringLiteral("图片翻译结果"), 15, color333333()))
    , m_box1(makeBox(QStringLiteral("识别结果")))
    , m_box2(makeBox(QStringLiteral("翻译结果")))
    , m_res1Lab(m_box1.text)
    , m_res2Lab(m_box2.text)
    , m_copy1Img(m_box1.copy)
    , m_copy2Img(m_box2.copy)
    , m_changeImg(new ImageView(QStringLiteral("change1"), bgView()))
    , m_lookNewBtn(PictrueTranslateResView::makeButton(bgView(), QStringLiteral("查看译图"), false))
    , m_lookOldBtn(PictrueTranslateResView::makeButton(bgView(), QStringLiteral("查看原图"), false))
    , m_savetBtn(PictrueTranslateResView::makeButton(bgView(), QStringLiteral("保存译图"), true)) {
    // Falls back to a second image name when the first one yields no image.
    if (!m_changeImg->hasImage())
        m_changeImg->setImageName(QStringLiteral("translate_change"));
    for (CustomButton *b : {m_lookNewBtn, m_lookOldBtn})
        ViewLayer::of(b)->setBorderColor(QColor(0, 0, 0, 26));
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [] { logPrint(QStringLiteral("111")); });
    ClickRecognizer::attach(m_copy1Img, this, [this] { copyText(m_res1Lab->text()); });
    ClickRecognizer::attach(m_copy2Img, this, [this] { copyText(m_res2Lab->text()); });
    // The two similar names differ in side: lookTap() enlarges the source picture, look1Tap() the
    // translated one.
    ClickRecognizer::attach(m_lookOldBtn, this, [this] { lookTap(); });
    ClickRecognizer::attach(m_lookNewBtn, this, [this] { look1Tap(); });
    ClickRecognizer::attach(m_savetBtn, this, [this] { saveTap(); });
}

// Builds one titled text box under the panel and returns its widgets as plain pointers, which Qt's
// parent chain owns. Nothing is positioned here; placeBox() does that whenever the panel is laid
// out.
PictureTranslateDetailView::Box PictureTranslateDetailView::makeBox(const QString &title) {
    Box box;
    box.view = new QWidget(bgView());
    ViewLayer *layer = ViewLayer::of(box.view);
    layer->setBackgroundColor(QColor(249, 249, 249));
    layer->setCornerRadius(10);
    box.title = ViewStyle::makeLabel(box.view, title, 14, Qt::black);
    box.title->setFont(ViewStyle::font(14, QFont::Black));
    box.copy = new ImageView(QStringLiteral("copy"), box.view);
    box.scroll = new QScrollArea(box.view);
    box.scroll->setFrameShape(QFrame::NoFrame);
    box.scroll->setWidgetResizable(true);
    box.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Made without a parent because setWidget() below hands the label to the scroll area, which
    // then owns it and, being resizable, fits it to the viewport.
    box.text = ViewStyle::makeLabel(nullptr, QString(), 10, Qt::black, Qt::AlignLeft | Qt::AlignTop);
    box.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.scroll->setWidget(box.text);
    return box;
}

void PictureTranslateDetailView::showRecord(const PictureHistoryModel &record) {
    model = record;
    showModelTexts();
}

void PictureTranslateDetailView::showModelTexts() {
    // Without a model both texts are cleared, so nothing of an earlier record stays visible.
    m_res1Lab->setText(model ? model->sourceText : QString());
    m_res2Lab->setText(model ? model->resultText : QString());
}

LookPictrueAlertView *PictureTranslateDetailView::lookImgView() {
    // The viewer is built when a picture is first enlarged and kept for later ones; if it has been
    // destroyed meanwhile, the QPointer is null and a new one is made.
    if (!m_lookImgView) {
        m_lookImgView = new LookPictrueAlertView(this);
        m_lookImgView->hide();
    }
    return m_lookImgView;
}

void PictureTranslateDetailView::didTap1() {
    detach();
}

void PictureTranslateDetailView::copyText(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

void PictureTranslateDetailView::enlarge(PictureHistoryPictures::Side side) {
    LookPictrueAlertView *viewer = lookImgView();
    viewer->attach(this);
    // Empties the reused viewer so that the previous picture is not seen while the new one is
    // being read.
    viewer->setPicture(QImage());
    // Counted up before the model check, so a read still under way is discarded even when there is
    // no model now. If the source is requested as load 1 and the translated picture as load 2, a
    // late result of load 1 is ignored.
    const int load = ++m_pictureLoad;
    if (!model)
        return;
    // Read off the UI thread; shown once read, unless another picture was asked for meanwhile
    // (nothing comes back once this view is gone).
    PictureHistoryPictures::load(this, *model, side, PictureHistoryPictures::kShownBound,
                                 [this, load, record = *model, side](const QImage &picture) {
                                     // The record was copied when the button was clicked, because
                                     // model is public and may change during the read. The viewer
                                     // thus gets a picture and a record that belong together.
                                     if (load == m_pictureLoad)
                                         lookImgView()->setRecordPicture(picture, record, side);
                                 });
}

void PictureTranslateDetailView::lookTap() {
    enlarge(PictureHistoryPictures::Side::source);
}

void PictureTranslateDetailView::look1Tap() {
    enlarge(PictureHistoryPictures::Side::translated);
}

void PictureTranslateDetailView::saveTap() {
    if (!model)
        return;
    // The view can be destroyed while the picture is read or the panel is open, so the callback
    // tests this pointer before showing a tip.
    QPointer<PictureTranslateDetailView> self(this);
    PictureSave::runForRecord(this, *model, Side::translated, [self](const PictureSave::Outcome &o) {
        if (!self)
            return;
        if (!o.error.isEmpty()) {
            TipAlertView::shared().showTip(self, PictureSave::failureText(o.error), QStringLiteral("确定"));
            return;
        }
        // The path is copied because the outcome is a reference that need not outlive this
        // callback, and the view is tested again since it may go during the wait.
        mainQueue().after(kSavedTipDelayMs, self, [self, path = o.path] {
            if (self)
                TipAlertView::shared().showSuccess(self, QStringLiteral("保存成功"), QStringLiteral("确定"),
                                                   QDir::toNativeSeparators(path));
        });
    });
}

// Lays out one box in its own coordinates, from the title down. For a frame of 280 × 400 and a
// title 20 high, the copy image goes to (255, 12), centred on the title, and the text area starts
// at 40 and is 260 × 350.
void PictureTranslateDetailView::placeBox(const Box &box, const QRect &frame) {
    box.view->setGeometry(frame);
    box.title->setGeometry(QRect(QPoint(10, 10), box.title->sizeHint()));
    box.copy->setGeometry(frame.width() - 10 - 15, box.title->geometry().center().y() - 7, 15, 15);
    const int top = box.title->geometry().bottom() + 1 + 10;
    box.scroll->setGeometry(10, top, frame.width() - 20, frame.height() - 10 - top);
}

void PictureTranslateDetailView::layoutPanel() {
    const int w = panelSize().width();
    const int h = panelSize().height();
    m_bgImg->setGeometry(0, 0, w, 380);
    m_closeImg->setGeometry(w - 10 - 20, 10, 20, 20);
    m_tipLab->setGeometry(QRect(QPoint(20, 10), m_tipLab->sizeHint()));
    const int boxTop = m_tipLab->geometry().bottom() + 1 + 20;
    placeBox(m_box1, QRect(10, boxTop, 280, 400));
    placeBox(m_box2, QRect(w - 10 - 280, boxTop, 280, 400));
    m_changeImg->setGeometry((w - 25) / 2, h / 2 - 20 - 12, 25, 25);
    // Reads the geometry of the first box, so the boxes have to be placed before the buttons. With
    // a heading 20 high the boxes start at 50 and end at 450, and the buttons stand at 460.
    const int row = m_box1.view->geometry().bottom() + 1 + 10;
    // The middle button is placed first because the other two are set from its edges. In a panel
    // 600 wide it is at 230, with its neighbours at 80 and 380.
    m_lookNewBtn->setGeometry((w - 140) / 2, row, 140, 30);
    m_lookOldBtn->setGeometry(m_lookNewBtn->x() - 10 - 140, row, 140, 30);
    m_savetBtn->setGeometry(m_lookNewBtn->geometry().right() + 1 + 10, row, 160, 30);
}
