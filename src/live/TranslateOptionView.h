#pragma once

#include <QComboBox>
#include <QLabel>

#include <functional>

#include "uikit/ClickSwallowingView.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

// The bar across the top of the live subtitle page: the audio source and the clock, the
// source and target pop-ups with the swap icon between them, the session-type pop-up, the
// start button and the share, user, settings and pin icons. It holds no session logic: every
// click on an icon or the start button is reported as an index (0 user, 2 swap, 5 start,
// 8 settings, 9 pin, 10 share) and the pin state separately; the page fills and reads the
// pop-ups and labels itself.
class TranslateOptionView : public ClickSwallowingView {
    Q_OBJECT
public:
    // The names the audio source label shows.
    static inline const QString kSystemSound = QStringLiteral("系统声音");
    static inline const QString kMicrophoneSound = QStringLiteral("麦克风声音");

    explicit TranslateOptionView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;
    // The new pin state, told before the pin's index.
    std::function<void(bool)> didSelectItem1;

    // The pin state the pin icon shows; true when the bar is made.
    bool isTop = true;

    QLabel *equipmentLab() const { return m_equipmentLab; }
    QLabel *timeLab() const { return m_timeLab; }
    QComboBox *sourceBtn() const { return m_sourceBtn; }
    QComboBox *targetBtn() const { return m_targetBtn; }
    QComboBox *typeBtn() const { return m_typeBtn; }
    ImageView *changeImg() const { return m_changeImg; }
    CustomButton *startBtn() const { return m_startBtn; }
    ImageView *shareImg() const { return m_shareImg; }
    ImageView *headerImg() const { return m_headerImg; }
    ImageView *settingImg() const { return m_settingImg; }
    ImageView *topImg() const { return m_topImg; }
    QWidget *bgView() const { return m_bgView; }
    QWidget *bgV1iew() const { return m_bgV1iew; }
    QWidget *bgV2iew() const { return m_bgV2iew; }
    QWidget *bgV3iew() const { return m_bgV3iew; }

    // A click on the icon with that index (its view tag); the pin icon flips isTop first.
    void didTap(int index);
    // A click on the start button.
    void didTap1();

    // The index an icon sends, or -1.
    static int tagOf(const QWidget *view);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    ImageView *makeIcon(const QString &imageName, int tag, QWidget *parent);
    QComboBox *makePopup(QWidget *parent, int textLeft = 12);
    void layoutParts();

    QWidget *m_bgView;
    QWidget *m_bgV1iew;
    ImageView *m_headerImg;
    QLabel *m_timeLab;
    QWidget *m_bgV2iew;
    ImageView *m_changeImg;
    QWidget *m_bgV3iew;
    QComboBox *m_sourceBtn;
    ImageView *m_down1Img;
    QComboBox *m_targetBtn;
    ImageView *m_down2Img;
    QComboBox *m_typeBtn;
    ImageView *m_typeImg;
    ImageView *m_downImg;
    CustomButton *m_startBtn;
    ImageView *m_settingImg;
    ImageView *m_topImg;
    QLabel *m_equipmentLab;
    ImageView *m_shareImg;
};
