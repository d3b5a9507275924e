#pragma once

#include <QWidget>

class QLabel;
class SettingSelectBtnView;

// The audio source page "输入设备": system sound or the microphone for live subtitles, and
// what the sound server offers for each. While a live translation runs the choice is locked.
class VoiceSettingVC : public QWidget {
    Q_OBJECT
public:
    explicit VoiceSettingVC(QWidget *parent = nullptr);

    int selectIndex() const { return m_selectIndex; }
    // Restyles both tiles; writes nothing.
    void setSelectIndex(int index);

    // Clicks on the two tiles: 0 system sound, 1 microphone.
    void didTap() { choose(0); }
    void didTap1() { choose(1); }
    // Follows the option when it was changed elsewhere.
    void toChangeMic();
    // Reads the default devices and the loopback's state again.
    void refreshDevices();

    SettingSelectBtnView *systemBtn() const { return m_systemBtn; }
    SettingSelectBtnView *micBtn() const { return m_micBtn; }
    QLabel *loopbackLab() const { return m_loopbackLab; }
    QLabel *inputLab() const { return m_inputLab; }
    QLabel *outputLab() const { return m_outputLab; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose(int index);
    void styleTile(SettingSelectBtnView *tile, bool selected);

    int m_selectIndex = 0;
    QLabel *m_tip1Lab;
    SettingSelectBtnView *m_systemBtn;
    SettingSelectBtnView *m_micBtn;
    QLabel *m_deviceTitleLab;
    QLabel *m_inputLab;
    QLabel *m_outputLab;
    QLabel *m_loopbackLab;
};
