#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>

#include <functional>

#include "uikit/ImageView.h"
#include "uikit/LayoutView.h"

// A self-drawn option button: a bordered box with curved corners, a centred title, a small
// raised subtitle to its right and a check mark in its lower right corner while selected.
// The labels and the check image are built from the fields at construction; a caller that
// changes title, subTitle, subTitleColor or image later updates the label or image too.
class CustomButtonView : public LayoutView {
    Q_OBJECT
public:
    explicit CustomButtonView(QWidget *parent = nullptr);
    // Fields set before the subviews are built from them.
    CustomButtonView(const QString &title, const QString &subTitle, const QColor &subTitleColor,
                     const QString &imageName, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    // Every assignment redraws, shows the check image exactly when selected and sets the
    // border width to 0 (selected) or 1.
    void setSelected(bool selected);

    QString title = QStringLiteral("Button");
    QString subTitle;
    QColor subTitleColor = Qt::black;
    QString image; // name of the check picture; empty for none
    std::function<void()> onTapAction;

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subLabel() const { return m_subLabel; }
    ImageView *imageView() const { return m_imageView; }

    // The click action: runs onTapAction.
    void viewTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void layoutSubviews() override;

private:
    void setupLayout();

    bool m_selected = false;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subLabel = nullptr;
    ImageView *m_imageView = nullptr;
};
