#include "onboarding/NewGuideVC.h"

#include "uikit/PaginationView.h"

NewGuideVC::NewGuideVC(QWidget *parent)
    : QWidget(parent)
    , m_slide1(new QWidget(this))
    , m_slide2(new QWidget(this)) {
    resize(1000, 600);
    m_slide2->hide();
    paginationView();
    showCurrentSlide();
}

PaginationView *NewGuideVC::paginationView() {
    if (!m_paginationView) {
        m_paginationView = new PaginationView(totalSlides, this);
        m_paginationView->delegate = this;
    }
    return m_paginationView;
}

void NewGuideVC::showCurrentSlide() {
    m_slide1->setVisible(currentSlideIndex == 0);
    m_slide2->setVisible(currentSlideIndex == 1);
    paginationView()->setCurrentPage(currentSlideIndex, true);
}

void NewGuideVC::didSelectPage(int index) {
    currentSlideIndex = index;
    showCurrentSlide();
}
