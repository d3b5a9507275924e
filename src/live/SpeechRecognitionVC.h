#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/LanguageListModel.h"
#include "history/VQTranslationHistoryDetailsModel.h"
#include "live/SpeechFeaturePage.h"

class CloudRunner;

// The speech recognition feature window's page: the microphone or the system's sound output,
// recognised in one language by the cloud engine without translation. The text being spoken
// shows at the foot of the page, every finished utterance becomes a row, a clock counts the
// session. A session that produced rows is appended to the saved-session list at its stop and
// keeps its recording; one without rows loses its recording. The engine runs in the page's
// CloudRunner (recognition).
class SpeechRecognitionVC : public SpeechFeaturePage {
    Q_OBJECT
public:
    // The page's own session clock; the live subtitle page has another.
    static inline const QString kClockTimerName = QStringLiteral("GCDTimer_timeCut_speechRecognition");
    static inline const QString kAudioSourceKey = QStringLiteral("yysbsb_key");
    static inline const QString kSizeKey = QStringLiteral("yysbsize_key");
    static inline const QString kLanguageKey = QStringLiteral("yysbyyModel");
    static inline const QString kDefaultLanguageName = QStringLiteral("英语（美国）");

    explicit SpeechRecognitionVC(QWidget *parent = nullptr);
    ~SpeechRecognitionVC() override;

    bool isPlaying = false;
    bool hasPreparedAudioRoute = false;
    QList<VQTranslationHistoryDetailsModel> dataArr;
    LanguageListModel leftModel;
    QList<LanguageListModel> leftLanguages;
    const QStringList deviceArr{QStringLiteral("系统"), QStringLiteral("麦克风")};

    QComboBox *deviceBtn() const { return popup(0); }
    QComboBox *languageBtn() const { return popup(1); }
    QComboBox *sizeBtn() const { return popup(2); }

    // The pop-ups' actions: audio source, language, font size.
    void toSelct(int index);
    void toSelct1(int index);
    void toSelct2(int index);
    // The start button: starts or stops.
    void didTap1();
    // Ends the session (the stop click, the window closing); nothing when none was prepared,
    // so a second call saves nothing.
    void stopRecognition();
    CloudRunner &runner() const { return *m_runner; }

protected:
    int rowCount() const override { return int(dataArr.size()); }
    QWidget *cellForRow(int row, QWidget *reusable) override;
    void startClicked() override { didTap1(); }
    void endSession() override;

private:
    void setupRecognitionPage();
    void requestLanguageList();
    void reloadLanguagePopup();
    void toggleRecognitionState();
    void startRecognition();
    void applyResult(const QString &text, bool isFinal);
    void appendFinalSentence(const QString &text);
    void shareSentence(const QString &text);
    void saveRecognitionRecord();
    void refreshRecognitionRows() { refreshRows(); }

    CloudRunner *m_runner;
};
