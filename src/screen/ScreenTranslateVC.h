#pragma once

#include <QList>

#include <optional>

#include "core/LanguageListModel.h"
#include "uikit/LayoutView.h"

class QComboBox;
class QLabel;
class CustomButton;
class CustomSegmentedView;
class ImageView;
class ScreenTranslateSettingView;
class ScreenTranslateUsrView;

// The page of the screen-translation window: the mode (on-device "标准模式" or server), each
// mode's source and target with their swap, "设置选区" to open the region picker, the hot-key
// hint, the hot-key setting and the tutorial. Every choice goes to the engine at once and is
// stored per mode.
class ScreenTranslateVC : public LayoutView {
    Q_OBJECT
public:
    explicit ScreenTranslateVC(QWidget *parent = nullptr);
    ~ScreenTranslateVC() override;

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    CustomSegmentedView *segmentView() const { return m_segmentView; }
    QComboBox *sourceBtn() const { return m_sourceBtn; }
    QComboBox *targetBtn() const { return m_targetBtn; }
    CustomButton *startBtn() const { return m_startBtn; }
    ImageView *changeImg() const { return m_changeImg; }
    ImageView *lookImg() const { return m_lookImg; }
    ImageView *settingImg() const { return m_settingImg; }
    QLabel *tipLab() const { return m_tipLab; }
    QLabel *tip1Lab() const { return m_tip1Lab; }
    QLabel *tipHoverLab() const { return m_tipHoverLab; }
    // Shown where the desktop offers no global hot keys (Wayland).
    QLabel *hotKeyNoteLab() const { return m_hotKeyNoteLab; }
    ScreenTranslateUsrView *useView();
    ScreenTranslateSettingView *settingView();

    void modeChanged(int index);
    void selectSourceLanguage();
    void selectTargetLanguage();
    void swapLanguages();
    void refreshHotKeyTip();
    // Shows the note under the page while global hot keys cannot work here.
    void refreshHotKeyNote();
    void openTutorial();
    void openHotKeySetting();
    void didTap();

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int mode() const;
    QString sourceKey() const;
    QString targetKey() const;
    // Fills a pop-up with the languages and selects the one stored under key (or fallback);
    // returns the selected index.
    static int fillPopUp(QComboBox *popUp, const QList<LanguageListModel> &languages, const QString &key,
                         const QString &fallback);
    void reloadSourcePopUp();
    void reloadTargetPopUp();
    void storeSourceLanguage();
    void storeTargetLanguage();
    void showHoverTip(bool entered, QWidget *icon, const QString &text);
    void coverPage(QWidget *overlay);

    CustomButton *m_startBtn;
    CustomSegmentedView *m_segmentView;
    QWidget *m_bgView;
    ImageView *m_lookImg;
    ImageView *m_settingImg;
    QWidget *m_bg1View;
    QWidget *m_bg2View;
    QComboBox *m_sourceBtn;
    ImageView *m_changeImg;
    QComboBox *m_targetBtn;
    QLabel *m_tipLab;
    QLabel *m_tip1Lab;
    QLabel *m_tipHoverLab;
    QLabel *m_hotKeyNoteLab;
    QWidget *m_currentChannelView = nullptr;
    ScreenTranslateUsrView *m_useView = nullptr;
    ScreenTranslateSettingView *m_settingView = nullptr;
    QWidget *m_hoverIcon = nullptr;
};
