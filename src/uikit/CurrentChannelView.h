#pragma once

#include <QLabel>

#include "uikit/LayoutView.h"

// "当前线路:" followed by the name of the chosen network line ("自动线路" when none), kept
// current through "VQChannelChangedNotification".
class CurrentChannelView : public LayoutView {
    Q_OBJECT
public:
    explicit CurrentChannelView(QWidget *parent = nullptr);

    QLabel *channelLabel() const { return m_channelLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }

    void handleChannelChanged();
    // The stored line name, or "自动线路".
    static QString storedLineName();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_channelLabel;
    QLabel *m_valueLabel;
};
