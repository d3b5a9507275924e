#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/LanguageListModel.h"
#include "live/LiveSubtitleRows.h"
#include "live/SpeechFeaturePage.h"

class AzTokenManager;
class HeadphoneRunner;

// The headphone interpretation feature window's page: the microphone (or the system's sound
// output, when that is the app-wide audio source) is translated by the cloud engine, every
// utterance shows as a bilingual row and every final translation is spoken on the default
// output, in the voice Voice.json names for the target language. Each stop of a session
// appends it to the saved-session list, with or without rows. The engine, its token and the
// speaking run in the page's HeadphoneRunner.
class HeadphonesTranslateVC : public SpeechFeaturePage {
    Q_OBJECT
public:
    // The page's own session clock; the live subtitle page has another.
    static inline const QString kClockTimerName = QStringLiteral("GCDTimer_timeCut_headphones");
    static inline const QString kSizeKey = QStringLiteral("ej_translate_size_key");
    static inline const QString kLeftKey = QStringLiteral("ejLeftModel");
    static inline const QString kRightKey = QStringLiteral("ejRightModel");
    static inline const QString kDefaultSourceName = QStringLiteral("英语（美国）");
    static inline const QString kDefaultTargetName = QStringLiteral("简体中文");

    explicit HeadphonesTranslateVC(QWidget *parent = nullptr);
    ~HeadphonesTranslateVC() override;

    AzTokenManager *azTokenManager() const;
    HeadphoneRunner &runner() const { return *m_runner; }
    // The session's rows (dataArr) and whether the next result opens a row (isFirstData).
    LiveSubtitleRows rows;
    bool isPlaying = false;
    LanguageListModel leftModel;
    LanguageListModel rightModel;
    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    // From the start steps to the stop sequence.
    bool isRunning() const;

    QComboBox *languageLeftBtn() const { return popup(0); }
    QComboBox *languageRightBtn() const { return popup(1); }
    QComboBox *sizeBtn() const { return popup(2); }

    void toSelct(int index);
    void toSelct1(int index);
    void toSelct2(int index);
    // The start button: starts or stops.
    void didTap1();
    // The stop sequence (stop click, token failure, the window closing): saves a running
    // session once; nothing on an idle page.
    void stopInterpretation();

    // Results of the engine, on the main thread.
    void applyPartialResult(const QString &sourceText, const QString &translation);
    void applyFinalResult(const QString &sourceText, const QString &translation);

protected:
    int rowCount() const override { return int(rows.dataArr.size()); }
    QWidget *cellForRow(int row, QWidget *reusable) override;
    void startClicked() override { didTap1(); }
    void endSession() override;

private:
    void loadSettings();
    void togglePlaying();
    void startInterpretation();
    void saveSession();
    void sendShareFrame(const QString &sourceText, const QString &translation, bool isSentence);
    void reloadRows() { refreshRows(); }

    HeadphoneRunner *m_runner;
};
