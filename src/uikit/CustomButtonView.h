#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <functional>

// A drawn option tile: bordered box, centred title, raised subtitle, check mark when selected.
class CustomButtonView : public QWidget {
    Q_OBJECT
public:
    explicit CustomButtonView(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QString title = QStringLiteral("Button");
    QString subTitle;
    QColor subTitleColor = Qt::black;
    QPixmap image;
    std::function<void()> onTapAction;

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subLabel() const { return m_subLabel; }
    QLabel *imageView() const { return m_imageView; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupLayout();

    bool m_selected = false;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subLabel = nullptr;
    QLabel *m_imageView = nullptr;
};
