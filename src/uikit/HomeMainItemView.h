#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "core/HomeItemStyle.h"
#include "uikit/CustomTextFieldCell.h"
#include "uikit/ClickSwallowingView.h"

class HomeItemCell;

// A titled section of feature tiles. Type 0 (the common features) has 240 × 55 tiles with a
// help badge each, for the first nine positions; any other type has 165 × 45 tiles and no
// help. A click reports the tile's position through didSelectItem.
class HomeMainItemView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit HomeMainItemView(QWidget *parent = nullptr);
    ~HomeMainItemView() override;

    // The help texts of the common features, by tile position.
    static const QStringList &commonTipTexts();
    // Help box geometry by position: distance from the badge's left edge to the box's right
    // edge, and the box's height.
    static int tipLeftAt(int position);
    static int tipHeightAt(int position);

    QList<HomeItemStyle> dataArr() const { return m_dataArr; }
    // Rebuilds the tiles.
    void setDataArr(const QList<HomeItemStyle> &styles);

    int type = 0;
    std::function<void(int position)> didSelectItem;

    QWidget *lineView() const { return m_lineView; }
    QLabel *titleLab() const { return m_titleLab; }
    CustomTextFieldCell *tipLab() const { return m_tipLab; }
    // The tiles' area; its owner sets its height and side insets.
    QWidget *collectionView() const { return m_collectionView; }
    void setCollectionGeometry(int height, int leftInset, int rightInset);

    QSize itemSize() const { return type == 0 ? QSize(240, 55) : QSize(165, 45); }
    QList<HomeItemCell *> cells() const { return m_cells; }

    // Reports the tile at position as clicked.
    void selectItem(int position);
    // Shows or hides the help box next to a cell's badge.
    void showHelpTip(HomeItemCell *cell, bool entered);

protected:
    // The marker bar follows the title's text; the tiles fill rows.
    void layoutSubviews() override;

private:
    void attachTipLabel();
    void layoutCells();
    void reloadData();

    QWidget *m_lineView;
    QLabel *m_titleLab;
    QWidget *m_collectionView;
    QPointer<CustomTextFieldCell> m_tipLab; // in the superview once attached
    QList<HomeItemStyle> m_dataArr;
    QList<HomeItemCell *> m_cells;
    int m_collectionHeight = 60;
    int m_leftInset = 20;
    int m_rightInset = 20;
};
