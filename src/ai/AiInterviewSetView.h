/*
 * Declares an overlay panel that gathers its choices in five combo boxes and reports the start
 * through a callback its owner sets, so it includes no interview page. The settings travel as an
 * AIInterviewModel, and the two language lists are kept apart because recognition and translation
 * each have their own box to fill.
 */
#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/AIInterviewModel.h"
#include "core/LanguageListModel.h"
#include "uikit/OverlayView.h"

// Only pointers to these types appear below, so forward declarations are enough.
class CustomButton;
class ImageView;
class QComboBox;
class QLabel;

// The interview settings laid over the home page before an interview: audio source, automatic
// answering, translation and the two languages. Every choice is stored at once; the start
// button hands the settings to startBlock and closes the panel.
class AiInterviewSetView : public OverlayView {
    Q_OBJECT
public:
    // The fallbacks are language names as displayed, not language codes. As static inline members
    // they have one definition, however many files include this header.
    static inline const QString kRecognizeFallback = QStringLiteral("英语（美国）");
    static inline const QString kTranslateFallback = QStringLiteral("简体中文");

    explicit AiInterviewSetView(QWidget *parent = nullptr);

    std::optional<AIInterviewModel> startAIModel;
    // Takes no arguments, so the settings have to reach its target another way. Calling it while
    // empty throws std::bad_function_call.
    std::function<void()> startBlock;
    // System sound is index 0 and the microphone index 1; code that turns a box index into a
    // source depends on this order.
    const QStringList deviceArr{QStringLiteral("系统"), QStringLiteral("麦克风")};
    QList<LanguageListModel> recognizeLanguages;
    QList<LanguageListModel> translateLanguages;

    void closeAction();
    void deviceChanged();
    void autoAnswerChanged();
    void translateSwitchChanged();
    void recognizeLanguageChanged();
    void translateLanguageChanged();
    void didTapStart();

    QComboBox *deviceBtn() const { return m_deviceBtn; }
    QComboBox *autoAnswerBtn() const { return m_autoAnswerBtn; }
    QComboBox *translateSwitchBtn() const { return m_translateSwitchBtn; }
    QComboBox *recognizeLanguageBtn() const { return m_recognizeLanguageBtn; }
    QComboBox *translateLanguageBtn() const { return m_translateLanguageBtn; }
    QLabel *translateLanguageLab() const { return m_translateLanguageLab; }
    CustomButton *startBtn() const { return m_startBtn; }
    ImageView *closeImg() const { return m_closeImg; }

    // The settings when nothing is stored: translation on, automatic answering, answer kind 0.
    static AIInterviewModel loadInterviewSettings();

protected:
    void layoutPanel() override;

private:
    void setupViews();
    void loadSettings();
    void requestLanguages(int isOriginal, int type);
    void refillLanguages(QComboBox *button, const QList<LanguageListModel> &list, const QString &key,
                         const QString &fallback);
    void saveSettings();
    void showTranslateLanguage(bool shown);

    // The views are null until they are made, and the accessors above return them as they are.
    ImageView *m_closeImg = nullptr;
    QLabel *m_titleLab = nullptr;
    QLabel *m_settingLab = nullptr;
    QLabel *m_equipmentLab = nullptr;
    QComboBox *m_deviceBtn = nullptr;
    QLabel *m_autoAnswerLab = nullptr;
    QComboBox *m_autoAnswerBtn = nullptr;
    QLabel *m_translateSwitchLab = nullptr;
    QComboBox *m_translateSwitchBtn = nullptr;
    QLabel *m_recognizeLanguageLab = nullptr;
    QComboBox *m_recognizeLanguageBtn = nullptr;
    QLabel *m_translateLanguageLab = nullptr;
    QComboBox *m_translateLanguageBtn = nullptr;
    CustomButton *m_startBtn = nullptr;
};
