#pragma once

#include "uikit/ClickSwallowingView.h"

class QComboBox;
class QLabel;
class CustomButton;
class ImageView;

// The dialog in which the user chooses the screen-translation hot key: a modifier ("control",
// "option", "command") plus a letter. Saving or restoring the default stores the choice,
// registers the hot key anew and announces "changScreenTranslateSetting".
class ScreenTranslateSettingView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit ScreenTranslateSettingView(QWidget *parent = nullptr);

    // Fills both pop-ups and selects the stored choice, a quarter second later.
    void reloadHotKeyChoices();
    void saveHotKey();
    void resetHotKey();

    QComboBox *leftBtn() const { return m_leftBtn; }
    QComboBox *rightBtn() const { return m_rightBtn; }
    CustomButton *savetBtn() const { return m_savetBtn; }
    CustomButton *morenwBtn() const { return m_morenwBtn; }
    QWidget *bgView() const { return m_bgView; }
    QLabel *errorView() const { return m_errorView; }

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fillChoices();
    // Registers and announces the stored hot key, then confirms; false without an application
    // to register it.
    bool applyStoredHotKey();
    void showConfirmation();
    // "设置成功" shows in a dark box in the middle of the dialog.
    QRect confirmationFrame() const;

    QWidget *m_bgView;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    QLabel *m_tipLab;
    QComboBox *m_leftBtn;
    QLabel *m_tip2Lab;
    QComboBox *m_rightBtn;
    CustomButton *m_morenwBtn;
    CustomButton *m_savetBtn;
    QLabel *m_errorView;
};
