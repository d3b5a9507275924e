#pragma once

#include <QColor>
#include <QList>

#include <functional>

#include "uikit/LayoutView.h"
#include "uikit/PaginationViewDelegate.h"

class ImageView;
class PaginationView;
class QLabel;

// The first-run onboarding: two slides presenting the product, page dots under them and a next
// button; skip, or next on the last slide, hands over to handOverTo, else to the sign-in page
// or home (once: later clicks do nothing). A click on a dot shows that slide. Nothing of a visit is kept: a new guide
// starts on the first slide. While it shows, a drag on the window's background does not move
// the window.
class NewGuideVC : public LayoutView, public PaginationViewDelegate {
    Q_OBJECT
public:
    explicit NewGuideVC(QWidget *parent = nullptr);

    const QColor primaryDark = QColor(QStringLiteral("#0f172a"));
    const QColor textLight = QColor(QStringLiteral("#64748b"));
    const QColor white = QColor(Qt::white);

    // Who comes after the guide; unset: the sign-in page or home.
    std::function<void()> handOverTo;

    static constexpr int totalSlides = 2;
    int currentSlideIndex = 0;
    bool isNavigating = false;

    QWidget *containerView() const { return m_containerView; }
    QWidget *headerView() const { return m_headerView; }
    ImageView *skipButton() const { return m_skipButton; }
    QWidget *sliderContainer() const { return m_sliderContainer; }
    QWidget *sliderView() const { return m_sliderView; }
    QWidget *slide1View() const { return m_slide1; }
    QWidget *slide2View() const { return m_slide2; }
    QWidget *footerView() const { return m_footerView; }
    PaginationView *paginationView() const { return m_paginationView; }
    ImageView *nextButton() const { return m_nextButton; }

    void showCurrentSlide();
    void skipButtonAction();
    void nextButtonAction();
    void didSelectPage(int index) override;

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setupLayout();
    void buildFirstSlide();
    void buildSecondSlide();
    void layoutFirstSlide();
    void layoutSecondSlide();
    void handOver();
    void setWindowMovable(bool movable);
    QLabel *label(QWidget *parent, const QString &text, int pixelSize, bool heavy, const QColor &color);

    QWidget *m_containerView;
    QWidget *m_headerView;
    ImageView *m_skipButton;
    QWidget *m_sliderContainer;
    QWidget *m_sliderView;
    QWidget *m_slide1;
    QWidget *m_slide2;
    QWidget *m_footerView;
    PaginationView *m_paginationView;
    ImageView *m_nextButton;

    // First slide.
    QWidget *m_textColumn = nullptr;
    QLabel *m_title1 = nullptr;
    QLabel *m_subtitle1 = nullptr;
    QWidget *m_pictureColumn = nullptr;
    ImageView *m_desktopPicture = nullptr;
    ImageView *m_phonePicture = nullptr;
    QWidget *m_infoPanel = nullptr;
    ImageView *m_infoPicture = nullptr;
    // Second slide.
    QWidget *m_textBlock = nullptr;
    QLabel *m_title2 = nullptr;
    QLabel *m_subtitle2 = nullptr;
    QWidget *m_featureGrid = nullptr;
    QList<ImageView *> m_features;
};
