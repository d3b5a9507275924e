#pragma once

#include <QWidget>

class ImageView;
class NetChannelView;
class QComboBox;
class QLabel;

// The general settings page of the home screen ("通用设置"): the interface language and the
// network-line tiles. Each time it is shown it loads the line list again.
class SystemSettingVC : public QWidget {
    Q_OBJECT
public:
    explicit SystemSettingVC(QWidget *parent = nullptr);

    // Requests the line list again and rebuilds the tiles from it.
    void reloadLines();
    // Switches the REST base address to one of the fixed lines ("自动线路", "备用线路1",
    // "备用线路2"); another title changes nothing. The stored line choice stays as it was.
    static bool addressBtnDidChange(const QString &title);

    NetChannelView *netChannelV() const { return m_netChannelV; }
    QComboBox *languageBtn() const { return m_languageBtn; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_tipLab;
    QWidget *m_lineView;
    QWidget *m_bgView;
    QLabel *m_tip1Lab;
    QComboBox *m_languageBtn;
    ImageView *m_down1Img;
    QLabel *m_tip3Lab;
    NetChannelView *m_netChannelV;
};
