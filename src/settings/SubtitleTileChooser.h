#pragma once

#include <QList>
#include <QSize>

#include "uikit/ClickSwallowingView.h"

class QLabel;
class SettingSelectBtnView;

// A heading over one row of text tiles, one of which is chosen. Assigning selectIndex only
// restyles the row; a click restyles it and hands the index to chosen(), where each chooser
// writes its option. Presses between the tiles go nowhere.
class SubtitleTileChooser : public ClickSwallowingView {
    Q_OBJECT
public:
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index);

    QLabel *tipLab() const { return m_tipLab; }
    const QList<SettingSelectBtnView *> &tiles() const { return m_tiles; }
    // The height that shows the heading and the whole row of tiles.
    QSize minimumSizeHint() const override;
    // The click on the tile at index, as a user makes it.
    void didTapIndex(int index);

protected:
    SubtitleTileChooser(const QString &heading, const QList<QString> &titles, QSize tileSize, QWidget *parent);
    virtual void chosen(int index) = 0;
    void layoutSubviews() override;

private:
    int m_selectIndex = 0;
    QSize m_tileSize;
    QLabel *m_tipLab;
    QList<SettingSelectBtnView *> m_tiles;
};
