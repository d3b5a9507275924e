#pragma once

#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// The reason tags of the report sheet, in rows that wrap at a width of 250, or at the view's
// own width where it is narrower (the sheet's card gives it less at some scales).
class TagContainerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowLimit = 250;

    explicit TagContainerView(QWidget *parent = nullptr);

    // Places one button per tag; returns the height the tags need.
    int layoutTags(const QStringList &tags);
    QList<QPushButton *> buttons() const { return m_buttons; }

    // Frames of buttons of the given natural sizes: rows wrap when x + width passes rowLimit.
    struct Placement {
        QList<QRect> frames;
        int height = 0;
    };
    static Placement place(const QList<QSize> &naturalSizes, int rowLimit = kRowLimit);

protected:
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    void tagTapped(QPushButton *button);

private:
    // Places the buttons within the row limit and the view's width; returns the height needed.
    int placeButtons();

    QList<QPushButton *> m_buttons;
    QList<QSize> m_naturalSizes;
};
