#pragma once

#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// The reason tags of the report sheet, in rows that wrap at a fixed width of 250.
class TagContainerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowLimit = 250;

    explicit TagContainerView(QWidget *parent = nullptr);

    // Places one button per tag; returns the height the tags need.
    int layoutTags(const QStringList &tags);
    QList<QPushButton *> buttons() const { return m_buttons; }

    // Frames of buttons of the given natural sizes: rows wrap when x + width passes 250.
    struct Placement {
        QList<QRect> frames;
        int height = 0;
    };
    static Placement place(const QList<QSize> &naturalSizes);

Q_SIGNALS:
    void tagTapped(QPushButton *button);

private:
    QList<QPushButton *> m_buttons;
};
