/*
 * Shows the picture card and keeps its language pair and picture in step with the controls,
 * handing out its button widgets for others to act on. The constructor fills both pop-ups and sets
 * leftModel and rightModel. After that a user's pick goes from pop-up to model, while a swap goes
 * from the models to the pop-ups. The shown picture lives in the result view's image and its file
 * bytes in m_chosenFile.
 */
#include "picture/PictureTranslateView.h"

#include "core/AppTheme.h"
#include "platform/log/LogPrint.h"
#include "core/PictureLanguages.h"
#include "picture/PictrueTranslateResView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewStyle.h"

namespace {

// Selects the entry by its text without telling listeners, so the caller must set the matching
// model itself. A name that is not in the list leaves the selection as it was.
void selectNamed(QComboBox *popUp, const QString &name) {
    const int i = popUp->findText(name);
    if (i >= 0) {
        const QSignalBlocker block(popUp);
        popUp->setCurrentIndex(i);
    }
}

} // namespace

PictureTranslateView::PictureTranslateView(QWidget *parent)
    : OverlayView(QSize(300, 380), {QColor(0, 0, 0, 51), 10, Qt::white, 15}, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_tip1Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("图片翻译"), 15, color333333()))
    , m_topView(new DocTranslateTopView(bgView()))
    , m_resView(new PictrueTranslateResView(bgView()))
    , m_tipLab(ViewStyle::makeLabel(
          bgView(),
          QStringLiteral("注：支持png、jpeg、jpg、bmp格式，图片大小限制5M以内，宽高不超过4000*4000"), 10,
          Qt::black, Qt::AlignLeft | Qt::AlignVCenter)) {
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    connect(m_topView->sourceBtn(), &QComboBox::activated, this, &PictureTranslateView::toSelct);
    connect(m_topView->targetBtn(), &QComboBox::activated, this, &PictureTranslateView::toSelct1);
    ClickRecognizer::attach(m_topView->changeImg(), this, [this] { changeClick(); });
    // The lists are built in, so they are there before the first start can be clicked.
    loadLanguages();
}

void PictureTranslateView::loadLanguages() {
    leftLanguages = PictureLanguages::list(PictureLanguages::source);
    DocTranslateTopView::fill(m_topView->sourceBtn(), leftLanguages);
    selectNamed(m_topView->sourceBtn(), PictureLanguages::defaultName(PictureLanguages::source));
    // Read back from the pop-up, so this must come after fill and selectNamed. With no current
    // entry the index is -1 and value() gives a default LanguageListModel, so leftModel is set
    // either way.
    leftModel = leftLanguages.value(m_topView->sourceBtn()->currentIndex());

    rightLanguages = PictureLanguages::list(PictureLanguages::target);
    DocTranslateTopView::fill(m_topView->targetBtn(), rightLanguages);
    selectNamed(m_topView->targetBtn(), PictureLanguages::defaultName(PictureLanguages::target));
    rightModel = rightLanguages.value(m_topView->targetBtn()->currentIndex());
}

void PictureTranslateView::toSelct(int index) {
    logPrint(QStringLiteral("%1").arg(index));
    if (index >= 0 && index < leftLanguages.size())
        leftModel = leftLanguages.at(index);
}

void PictureTranslateView::toSelct1(int index) {
    if (index >= 0 && index < rightLanguages.size())
        rightModel = rightLanguages.at(index);
}

void PictureTranslateView::changeClick() {
    // canSwap is asked about the source only; when it refuses, or a side is unset, nothing
    // changes.
    if (!leftModel || !rightModel || !PictureLanguages::canSwap(*leftModel))
        return;
    std::swap(leftModel, rightModel);
    selectNamed(m_topView->sourceBtn(), leftModel->name);
    selectNamed(m_topView->targetBtn(), rightModel->name);
}

void PictureTranslateView::didTap1() {
    detach();
}

QWidget *PictureTranslateView::historyControl() const {
    return m_resView->useBtn();
}
QWidget *PictureTranslateView::uploadControl() const {
    return m_resView->uploadBtn();
}
QWidget *PictureTranslateView::startControl() const {
    return m_resView->startBtn();
}
QWidget *PictureTranslateView::pictureControl() const {
    return m_resView->resImg();
}

QImage PictureTranslateView::chosenPicture() const {
    return m_resView->resImg()->image();
}

// A call without file empties m_chosenFile, so the bytes of an earlier picture do not stay behind
// with a new one.
void PictureTranslateView::setChosenPicture(const QImage &picture, const QByteArray &file) {
    m_resView->resImg()->setImage(picture);
    m_chosenFile = file;
}

void PictureTranslateView::layoutPanel() {
    const int w = panelSize().width();
    m_bgImg->setGeometry(0, 0, w, 190);
    m_closeImg->setGeometry(w - 10 - 20, 10, 20, 20);
    m_tip1Lab->setGeometry(QRect(QPoint(20, 10), m_tip1Lab->sizeHint()));
    // QRect::bottom() is y + height - 1, hence the + 1 here and below. With a title 20 high at y
    // 10, bottom is 29: the bar starts at 50 and ends at 89, the result view takes 90 to 329 and
    // the caption starts at 340.
    m_topView->setGeometry((w - 280) / 2, m_tip1Lab->geometry().bottom() + 1 + 20, 280, 40);
    m_resView->setGeometry(0, m_topView->geometry().bottom() + 1, w, 240);
    const int capW = w - 40;
    m_tipLab->setGeometry(20, m_resView->geometry().bottom() + 1 + 10, capW, m_tipLab->heightForWidth(capW));
}
