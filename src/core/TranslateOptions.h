#pragma once

#include <QString>

struct TranslateSettingModel;

// The display options of the live subtitles and whether a live session runs: the one place
// that holds them, without any window. The speech layer reads the microphone relay from here,
// the live-session core sets the running flag; VQGlobalOptionManager (the UI kit) offers the
// same values together with the windows they belong to. Each option change is saved into the
// signed-in user's TranslateSettingModel and announced; the running flag is neither. Main
// thread only.
class TranslateOptions {
public:
    static inline const QString kChangTranslateSetting = QStringLiteral("changTranslateSetting");
    static inline const QString kChangTranslateSettingMic = QStringLiteral("changTranslateSettingMic");

    static TranslateOptions &shared();

    // True while a live session of any page runs; a plain flag.
    bool isTranslate() const { return m_isTranslate; }
    void setIsTranslate(bool value) { m_isTranslate = value; }

    // Saved and announced with "changTranslateSettingMic".
    bool isMicRelay() const { return m_isMicRelay; }
    void setIsMicRelay(bool value);
    // Saved and announced with "changTranslateSetting".
    int fontSize() const { return m_fontSize; }
    void setFontSize(int value);
    int isShowBilingual() const { return m_isShowBilingual; }
    void setIsShowBilingual(int value);
    int subtitleLines() const { return m_subtitleLines; }
    void setSubtitleLines(int value);
    QString originalTextColor() const { return m_originalTextColor; }
    void setOriginalTextColor(const QString &value);
    QString translationTextColor() const { return m_translationTextColor; }
    void setTranslationTextColor(const QString &value);
    // Saved, not announced.
    QString backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QString &value);

private:
    TranslateOptions() = default;

    // Stores the value, writes it into the user's stored model (into the default model when
    // none can be read) and posts the notification, if any.
    template <typename T>
    void assign(T &member, const T &value, T TranslateSettingModel::*field, const QString &notification);

    bool m_isTranslate = false;
    bool m_isMicRelay = false;
    int m_fontSize = 12;
    int m_isShowBilingual = 2;
    int m_subtitleLines = 1;
    QString m_backgroundColor = QStringLiteral("#1D1E1F");
    QString m_originalTextColor = QStringLiteral("#DEDEDE");
    QString m_translationTextColor = QStringLiteral("#DEDEDE");
};
