#pragma once

#include <QWidget>

#include "uikit/PaginationViewDelegate.h"

class PaginationView;

// The first-run onboarding: two slides with page dots. A click on a dot shows that slide;
// showing a slide moves the dots to it.
class NewGuideVC : public QWidget, public PaginationViewDelegate {
    Q_OBJECT
public:
    explicit NewGuideVC(QWidget *parent = nullptr);

    static constexpr int totalSlides = 2;
    int currentSlideIndex = 0;

    // Created on first use, with this guide as its delegate.
    PaginationView *paginationView();
    QWidget *slide1View() const { return m_slide1; }
    QWidget *slide2View() const { return m_slide2; }

    void showCurrentSlide();
    void didSelectPage(int index) override;

private:
    PaginationView *m_paginationView = nullptr;
    QWidget *m_slide1;
    QWidget *m_slide2;
};
