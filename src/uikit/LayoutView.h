#pragma once

#include <QWidget>

// A view that places its subviews itself: layoutSubviews runs on every resize and whenever
// a subview asks for a new layout (its text or size hint changed).
class LayoutView : public QWidget {
    Q_OBJECT
public:
    explicit LayoutView(QWidget *parent = nullptr);

    // Runs layoutSubviews now.
    void layoutNow() { layoutSubviews(); }

protected:
    virtual void layoutSubviews() {}

    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};
