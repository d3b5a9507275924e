#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;

// The strip under a selection with "翻译", "保存区域" and "取消"; each button reports its code
// (2, 1, 0) to toolClick. Presses on the strip between the buttons go no further.
class ToolContainer : public QWidget {
    Q_OBJECT
public:
    explicit ToolContainer(QWidget *parent = nullptr);

    std::function<void(int)> toolClick;
    const QList<QPushButton *> &buttons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<QPushButton *> m_buttons;
};
