#pragma once

#include <QList>

#include "uikit/ClickSwallowingView.h"

class QLabel;
class SettingSelectColorView;

// A heading over one row of colour swatches, one of which is chosen. Assigning selectIndex
// only moves the check mark; a click moves it and hands the index to chosen(), where each
// chooser writes its option.
class SubtitleColorChooser : public ClickSwallowingView {
    Q_OBJECT
public:
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index);

    QLabel *tipLab() const { return m_tipLab; }
    const QList<SettingSelectColorView *> &tiles() const { return m_tiles; }
    const QList<QString> &colors() const { return m_colors; }
    void didTapIndex(int index);
    // The height that shows the heading and the whole row of swatches.
    QSize minimumSizeHint() const override;

protected:
    SubtitleColorChooser(const QList<QString> &colors, int headingGap, QWidget *parent);
    virtual void chosen(int index) = 0;
    void layoutSubviews() override;

private:
    int m_selectIndex = 0;
    int m_headingGap;
    QList<QString> m_colors;
    QLabel *m_tipLab;
    QList<SettingSelectColorView *> m_tiles;
};
