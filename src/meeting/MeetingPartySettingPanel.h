/*
 * Declares a panel with two separate paths: callbacks carry the user's input out as plain text, a
 * mode or a hex string, and applySettings brings a complete set of values back in. Nothing in the
 * panel links the two, so an owner that handles a callback without calling applySettings leaves
 * the old selection showing.
 */
#pragma once

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "core/MeetingSettingsModel.h"

class CustomButton;
class MeetingIndexedColorView;
class SettingSelectBtnView;

// The controls of one party's subtitle style: speaker name, font size, what the rows show and
// the two text colours. It stores and decides nothing: every action is reported, and the new
// state shows once the owner hands the stored settings back (applySettings).
class MeetingPartySettingPanel : public QWidget {
    Q_OBJECT
public:
    // The rows are computed from this width, not from the widget's real size, so resizing the
    // panel does not move or stretch its controls.
    static constexpr int kWidth = 245;

    explicit MeetingPartySettingPanel(QWidget *parent = nullptr);

    // Each callback may stay empty; the panel checks it before the call and then does nothing.
    std::function<void(const QString &)> onSaveSpeaker;
    std::function<void(const QString &)> onSaveFontSize;
    std::function<void(MeetingSubtitleDisplayMode)> onDisplayModeSelected;
    std::function<void(const QString &)> onOriginalColorSelected;
    std::function<void(const QString &)> onTranslationColorSelected;

    // The reported colours are entries of this list, and the select methods take positions in it.
    static const QStringList &colors();

    void applySettings(const MeetingPartySettings &settings);

    QLineEdit *speakerField() const { return m_speakerField; }
    QLineEdit *fontSizeField() const { return m_fontSizeField; }
    CustomButton *saveSpeakerBtn() const { return m_saveSpeakerBtn; }
    CustomButton *saveFontSizeBtn() const { return m_saveFontSizeBtn; }
    SettingSelectBtnView *translationOnlyBtn() const { return m_translationOnlyBtn; }
    SettingSelectBtnView *sourceOnlyBtn() const { return m_sourceOnlyBtn; }
    SettingSelectBtnView *bilingualBtn() const { return m_bilingualBtn; }
    // Holds one swatch per entry of colors(), in the same order.
    const QList<MeetingIndexedColorView *> &originalColorViews() const { return m_originalColorViews; }
    const QList<MeetingIndexedColorView *> &translationColorViews() const { return m_translationColorViews; }

    void saveSpeaker();
    void saveFontSize();
    void selectOriginalColor(int index);
    void selectTranslationColor(int index);

private:
    QLineEdit *makeField();
    CustomButton *makeSaveButton(const QString &title);
    SettingSelectBtnView *makeOption(const QString &title, MeetingSubtitleDisplayMode mode);
    // With original set, the row's clicks go to selectOriginalColor, otherwise to
    // selectTranslationColor.
    QList<MeetingIndexedColorView *> makeColorRow(int top, bool original);

    QLineEdit *m_speakerField;
    QLineEdit *m_fontSizeField;
    CustomButton *m_saveSpeakerBtn;
    CustomButton *m_saveFontSizeBtn;
    SettingSelectBtnView *m_sourceOnlyBtn;
    SettingSelectBtnView *m_translationOnlyBtn;
    SettingSelectBtnView *m_bilingualBtn;
    QList<MeetingIndexedColorView *> m_originalColorViews;
    QList<MeetingIndexedColorView *> m_translationColorViews;
};
