#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QParallelAnimationGroup;
class PaginationViewDelegate;

// The row of page dots under a slide show: one 8 × 8 grey dot per page, the current page a
// 24 × 8 green pill, 8 apart. Clicking a dot makes it current (animated) and tells the
// delegate. The view is 24 + 16 × (pages − 1) wide and 8 high.
class PaginationView : public QWidget {
    Q_OBJECT
public:
    explicit PaginationView(int totalPages, QWidget *parent = nullptr);

    // Not owned: the delegate is the page that holds this view.
    PaginationViewDelegate *delegate = nullptr;

    QList<QPushButton *> dotViews() const { return m_dots; }
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    // The width each dot's constraint asks for now.
    int dotWidth(int index) const { return m_widths.value(index); }
    QColor dotColor(int index) const;
    bool isAnimating() const;

    const QColor primaryGreen = QColor(QStringLiteral("#10b981"));
    const QColor inactiveColor = QColor(QStringLiteral("#cbd5e1"));
    static constexpr int dotSize = 8;
    static constexpr int activeDotWidth = 24;
    static constexpr int dotSpacing = 8;

    // Out-of-range pages are ignored.
    void setCurrentPage(int page, bool animated);
    void dotButtonTapped(QPushButton *dot);

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupDots();
    QPushButton *createDotButton(int i);
    // Dot frames for the current widths.
    QList<QRect> targetFrames() const;

    QList<QPushButton *> m_dots;
    QList<int> m_widths;
    int m_currentPage = 0;
    int m_totalPages;
    QPointer<QParallelAnimationGroup> m_animation;
};
