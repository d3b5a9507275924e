#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

// A white capsule with a green border, one borderless button per title and a green pill that
// slides under the selected title. Items are 291 / titles points wide whatever the control's
// width; a control without titles shows no pill and no items.
class CustomSegmentedView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 291;

    explicit CustomSegmentedView(const QStringList &titles, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    // Every assignment moves the pill and reports, also when the index does not change.
    void setSelectedIndex(int index);
    std::function<void(int)> onValueChanged;

    const QList<QPushButton *> &buttons() const { return m_buttons; }
    QWidget *selectionBackgroundView() const { return m_pill; }
    // Item width and the pill's x for an index.
    double itemWidth() const;
    double pillX(int index) const { return itemWidth() * index; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSelection();
    void layoutItems();

    QStringList m_titles;
    int m_selectedIndex = 0;
    QWidget *m_pill;
    QList<QPushButton *> m_buttons;
};
