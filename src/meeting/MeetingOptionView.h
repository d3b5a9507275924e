#pragma once

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <functional>

class CustomButton;
class ImageView;

// The option bar across the top of the meeting window: the clock, the language panel with a
// source and a target pop-up per party, the start button and the share, settings and pin
// icons. It keeps no meeting state except the pin flag and reports clicks by item code:
// 2 and 3 the swap icons, 5 the start button, 8 settings, 9 pin, 10 share.
class MeetingOptionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwapMine = 2;
    static constexpr int kSwapOther = 3;
    static constexpr int kStart = 5;
    static constexpr int kSettings = 8;
    static constexpr int kPin = 9;
    static constexpr int kShare = 10;

    explicit MeetingOptionView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;
    std::function<void(bool)> didChangeTop;

    QLabel *timeLab() const { return m_timeLab; }
    QComboBox *sourceBtn() const { return m_sourceBtn; }
    QComboBox *targetBtn() const { return m_targetBtn; }
    QComboBox *otherSourceBtn() const { return m_otherSourceBtn; }
    QComboBox *otherTargetBtn() const { return m_otherTargetBtn; }
    ImageView *changeImg() const { return m_changeImg; }
    ImageView *otherChangeImg() const { return m_otherChangeImg; }
    CustomButton *startBtn() const { return m_startBtn; }
    ImageView *shareImg() const { return m_shareImg; }
    ImageView *settingImg() const { return m_settingImg; }
    ImageView *topImg() const { return m_topImg; }
    QWidget *bgView() const { return m_bgView; }
    // The arrows drawn over the pop-ups, in the order source, target, other source, other target.
    QList<ImageView *> arrows() const { return m_arrows; }
    bool isTop() const { return m_isTop; }

    // An icon click by item code (what the icon's click recogniser runs).
    void didTap(int code);
    // The start button's click.
    void didTapButton();

    QSize sizeHint() const override { return {820, 76}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *makeIcon(const QString &image, int code, QWidget *parent);
    QComboBox *makePopup(QWidget *background);
    void layoutPopup(QWidget *background);

    QLabel *m_timeLab;
    QWidget *m_bgView;
    QLabel *m_mineLanguageLab;
    QLabel *m_otherLanguageLab;
    QWidget *m_sourceBgView;
    QWidget *m_targetBgView;
    QWidget *m_otherSourceBgView;
    QWidget *m_otherTargetBgView;
    QComboBox *m_sourceBtn;
    QComboBox *m_targetBtn;
    QComboBox *m_otherSourceBtn;
    QComboBox *m_otherTargetBtn;
    QList<ImageView *> m_arrows;
    ImageView *m_changeImg;
    ImageView *m_otherChangeImg;
    CustomButton *m_startBtn;
    ImageView *m_shareImg;
    ImageView *m_settingImg;
    ImageView *m_topImg;
    bool m_isTop = false;
};
