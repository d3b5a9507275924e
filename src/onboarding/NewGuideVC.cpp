/*
 * Builds the two-slide guide once in the constructor, places it in layoutSubviews and moves
 * through it by one number, currentSlideIndex. The next button and the page dots change that
 * number and then call showCurrentSlide, which brings the slides, the dots and the button's
 * picture in line with it. Skip, and next on the last slide, end in handOver, where isNavigating
 * shuts both buttons. The window's drag setting is switched off and on by the show and hide
 * events.
 */
#include "onboarding/NewGuideVC.h"

#include <QLabel>

#include "uikit/PageHooks.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"
#include "uikit/MainWindow.h"
#include "uikit/PaginationView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
// The size of one feature picture and the space between two, across as well as down. The grid's
// total size and the pictures' places are both reckoned from these, so a change here moves them
// together.
constexpr int kFeatureWidth = 220;
constexpr int kFeatureHeight = 80;
constexpr int kFeatureGap = 20;

ImageView *picture(const QString &name, QWidget *parent) {
    return new ImageView(name, parent);
}

ImageView *imageButton(const QString &name, QWidget *parent) {
    auto *button = new ImageView(name, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A one-line label cut at the tail to width.
void fitOneLine(QLabel *label, const QString &text, int width) {
    // Works from the full text passed in, never from what the label shows, so a label cut in a
    // narrow window gets its words back when the window widens.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
}

// Kept apart from the labels because layoutSecondSlide cuts them afresh at each layout, and a
// label may hold a shortened text by then.
const QString kTitle2 = QStringLiteral("10+项极致AI翻译黑科技");
const QString kSubtitle2 = QStringLiteral("从实时同传到AI逻辑复盘，全场景覆盖");
} // namespace

NewGuideVC::NewGuideVC(QWidget *parent)
    : LayoutView(parent) {
    // The root view: 1000 × 600, white.
    resize(1000, 600);
    setMinimumSize(1000, 600);
    ViewLayer::of(this)->setBackgroundColor(white);
    // The widgets must exist before showCurrentSlide, which uses the slides, the dots and the next
    // button without a null check.
    setupLayout();
    showCurrentSlide();
}

// The font is set again after makeLabel because heavy asks for ExtraBold; otherwise the weight is
// Normal.
QLabel *NewGuideVC::label(QWidget *parent, const QString &text, int pixelSize, bool heavy, const QColor &color) {
    QLabel *l = ViewStyle::makeLabel(parent, text, pixelSize, color, Qt::AlignLeft, false);
    l->setFont(ViewStyle::font(pixelSize, heavy ? QFont::ExtraBold : QFont::Normal));
    return l;
}

void NewGuideVC::setupLayout() {
    m_containerView = new QWidget(this);
    ViewLayer::of(m_containerView)->setBackgroundColor(white);
    m_headerView = new QWidget(m_containerView);
    m_skipButton = imageButton(QStringLiteral("guide_top_jump"), m_headerView);
    ClickRecognizer::attach(m_skipButton, this, [this] { skipButtonAction(); });
    m_sliderContainer = new QWidget(m_containerView);
    m_sliderView = new QWidget(m_sliderContainer);
    m_slide1 = new QWidget(m_sliderView);
    m_slide2 = new QWidget(m_sliderView);
    // The second slide starts hidden; from the end of the constructor on, showCurrentSlide decides
    // which one is visible.
    m_slide2->hide();
    buildFirstSlide();
    buildSecondSlide();
    m_footerView = new QWidget(m_containerView);
    ViewLayer::of(m_footerView)->setBackgroundColor(white);
    m_paginationView = new PaginationView(totalSlides, m_footerView);
    // A plain pointer to this guide, through which a chosen dot arrives in didSelectPage. The
    // pagination view is a descendant of the guide, so Qt deletes it along with the guide.
    m_paginationView->delegate = this;
    m_nextButton = imageButton(QStringLiteral("guide_page1_next"), m_footerView);
    ClickRecognizer::attach(m_nextButton, this, [this] { nextButtonAction(); });
}

void NewGuideVC::buildFirstSlide() {
    m_textColumn = new QWidget(m_slide1);
    m_title1 = label(m_textColumn, QStringLiteral("全球 1,000,000+ 用户\n的信赖"), 38, true, primaryDark);
    m_title1->setWordWrap(true);
    m_subtitle1 = label(m_textColumn, QStringLiteral("留学生、跨国贸易精英的全能效率助手"), 16, false, textLight);
    // The pictures' column is a child of the text column, so its place in layoutFirstSlide counts
    // from that column's corner, not from the slide's.
    m_pictureColumn = new QWidget(m_textColumn);
    m_desktopPicture = picture(QStringLiteral("guide_desktop"), m_pictureColumn);
    m_phonePicture = picture(QStringLiteral("guide_phone"), m_pictureColumn);
    m_infoPanel = new QWidget(m_slide1);
    m_infoPicture = picture(QStringLiteral("guide_page1_info"), m_infoPanel);
}

void NewGuideVC::buildSecondSlide() {
    m_textBlock = new QWidget(m_slide2);
    m_title2 = label(m_textBlock, kTitle2, 32, true, primaryDark);
    m_subtitle2 = label(m_textBlock, kSubtitle2, 16, false, textLight);
    m_featureGrid = new QWidget(m_slide2);
    // The picture names count from 1 while the list counts from 0: the picture ending in 1 is
    // m_features[0]. The order of adding is the order in the grid.
    for (int i = 1; i <= 8; ++i)
        m_features << picture(QStringLiteral("guid_page2_%1").arg(i), m_featureGrid);
}

// Works from the outside in: the two slide layouts at the end read the slides' sizes, so the
// slides must have their geometry first. The header takes 60 and the footer 120, leaving H - 180
// for the slides; a window of 1000 × 600 gives slides of 920 × 420.
void NewGuideVC::layoutSubviews() {
    const int W = width();
    const int H = height();
    m_containerView->setGeometry(0, 0, W, H);
    m_headerView->setGeometry(0, 0, W, 60);
    m_skipButton->setGeometry(W - 24 - 80, 15, 80, 38);
    m_sliderContainer->setGeometry(40, 60, W - 80, std::max(0, H - 120 - 60));
    m_sliderView->setGeometry(m_sliderContainer->rect());
    m_slide1->setGeometry(m_sliderView->rect());
    m_slide2->setGeometry(m_sliderView->rect());
    m_footerView->setGeometry(40, H - 120, W - 80, 120);
    const QSize dots = m_paginationView->sizeHint();
    m_paginationView->setGeometry(60, (120 - dots.height()) / 2, dots.width(), dots.height());
    // Counted from the footer's own width, so the footer must be placed before. With a footer 920
    // wide the button starts at 920 - 40 - 247 = 633.
    m_nextButton->setGeometry(m_footerView->width() - 40 - 247, (120 - 40) / 2, 247, 40);
    layoutFirstSlide();
    layoutSecondSlide();
}

void NewGuideVC::layoutFirstSlide() {
    // The widest of title, subtitle and the 270-wide pictures sets the column. The title wraps, so
    // its height can be asked for only once this width is known.
    const int columnWidth = std::max({m_title1->sizeHint().width(), m_subtitle1->sizeHint().width(), 270});
    const int titleHeight = m_title1->heightForWidth(columnWidth);
    m_title1->setGeometry(0, 0, columnWidth, titleHeight);
    m_subtitle1->setGeometry(0, titleHeight + 12, columnWidth, m_subtitle1->sizeHint().height());
    // QRect::bottom() is the last row inside the rectangle, y + height - 1; the + 1 gives the true
    // edge before the gap of 30 is added.
    const int picturesTop = m_subtitle1->geometry().bottom() + 1 + 30;
    m_pictureColumn->setGeometry(0, picturesTop, columnWidth, 80 + 15 + 80);
    m_desktopPicture->setGeometry(0, 0, 270, 80);
    m_phonePicture->setGeometry(0, 80 + 15, 270, 80);
    // Set last because its height comes from the lower edge of the pictures' column; a child
    // reaching beyond its parent would be clipped.
    m_textColumn->setGeometry(20, 10, columnWidth, m_pictureColumn->geometry().bottom() + 1);
    const QSize slide = m_slide1->size();
    // Kept 50 from the right edge and centred in height: on a 920 × 420 slide it lands at x 470, y
    // 10.
    m_infoPanel->setGeometry(slide.width() - 50 - 400, (slide.height() - 400) / 2, 400, 400);
    m_infoPicture->setGeometry(m_infoPanel->rect());
}

void NewGuideVC::layoutSecondSlide() {
    const QSize slide = m_slide2->size();
    // Leaves 60 free on each side, and never goes below zero on a very narrow slide.
    const int blockWidth = std::max(0, slide.width() - 120);
    fitOneLine(m_title2, kTitle2, blockWidth);
    fitOneLine(m_subtitle2, kSubtitle2, blockWidth);
    const int titleHeight = m_title2->sizeHint().height();
    m_title2->setGeometry(0, 0, blockWidth, titleHeight);
    m_subtitle2->setGeometry(0, titleHeight + 12, blockWidth, m_subtitle2->sizeHint().height());
    m_textBlock->setGeometry(60, 10, blockWidth, m_subtitle2->geometry().bottom() + 1);
    // Three to a row in name order: picture i in column i mod 3, row i div 3.
    const int gridWidth = 3 * kFeatureWidth + 2 * kFeatureGap;
    // Adding 2 before the division rounds up, so a last row that is not full still counts: 8
    // pictures give 10 / 3 = 3 rows, and the height is 3 × 80 + 2 × 20 = 280.
    const int rows = (int(m_features.size()) + 2) / 3;
    const int gridHeight = rows * kFeatureHeight + (rows - 1) * kFeatureGap;
    m_featureGrid->setGeometry((slide.width() - gridWidth) / 2, m_textBlock->geometry().bottom() + 1 + 40,
                      gridWidth, gridHeight);
    for (int i = 0; i < m_features.size(); ++i) {
        // Picture 4, for example, is in column 1 and row 1, which puts it at x 240, y 100 within
        // the grid.
        m_features[i]->setGeometry((i % 3) * (kFeatureWidth + kFeatureGap),
                          (i / 3) * (kFeatureHeight + kFeatureGap), kFeatureWidth, kFeatureHeight);
    }
}

// Must follow each change of currentSlideIndex, since nothing else updates the view from it. It
// can be called again with the same index.
void NewGuideVC::showCurrentSlide() {
    m_slide1->setVisible(currentSlideIndex == 0);
    m_slide2->setVisible(currentSlideIndex == 1);
    m_paginationView->setCurrentPage(currentSlideIndex, true);
    m_nextButton->setImageName(currentSlideIndex == totalSlides - 1 ? QStringLiteral("guide_page2_next")
                                                                     : QStringLiteral("guide_page1_next"));
}

// The index counts from 0 and must be below totalSlides; any other value would leave both slides
// hidden.
void NewGuideVC::didSelectPage(int index) {
    currentSlideIndex = index;
    showCurrentSlide();
}

// Goes one slide on, or hands over when the last one is showing, so the index never passes
// totalSlides - 1 here.
void NewGuideVC::nextButtonAction() {
    if (isNavigating)
        return;
    if (currentSlideIndex < totalSlides - 1) {
        ++currentSlideIndex;
        showCurrentSlide();
        return;
    }
    handOver();
}

void NewGuideVC::skipButtonAction() {
    if (isNavigating)
        return;
    handOver();
}

void NewGuideVC::handOver() {
    // Set before the call out, so a click that arrives while the next page is being opened already
    // finds the buttons shut. It is not cleared again in this class.
    isNavigating = true;
    if (handOverTo)
        handOverTo();
    else if (PageHooks::shared().showSignInOrHome)
        PageHooks::shared().showSignInOrHome();
}

// Does nothing when the guide sits in a window of another kind, or is a window itself.
void NewGuideVC::setWindowMovable(bool movable) {
    if (auto *w = qobject_cast<MainWindow *>(window()))
        w->setMovableByWindowBackground(movable);
}

void NewGuideVC::showEvent(QShowEvent *event) {
    LayoutView::showEvent(event);
    setWindowMovable(false);
}

// Turns dragging on again whatever it was before the guide was shown; the earlier setting is not
// remembered.
void NewGuideVC::hideEvent(QHideEvent *event) {
    LayoutView::hideEvent(event);
    setWindowMovable(true);
}
