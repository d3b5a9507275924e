#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

struct TranslateSettingModel;

// The display options of the live subtitles and the two windows that belong to them: the
// floating subtitle window (content: the live page) and the settings window (content: the
// settings page), both pages made through PageHooks. Each option change is saved into the
// signed-in user's TranslateSettingModel and announced; pages never talk to each other about
// options. Main thread only.
class VQGlobalOptionManager : public QObject {
    Q_OBJECT
public:
    static inline const QString kChangTranslateSetting = QStringLiteral("changTranslateSetting");
    static inline const QString kChangTranslateSettingMic = QStringLiteral("changTranslateSettingMic");

    static constexpr QSize kTranslateWindowSize{900, 200};
    static constexpr int kTranslateWindowBottom = 100;
    static constexpr QSize kSettingWindowSize{900, 500};
    static constexpr double kTranslateWindowAlpha = 0.7;

    static VQGlobalOptionManager &shared();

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
    // Saved, not announced; recolours the open floating window.
    QString backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QString &value);

    // The floating subtitle window while it exists.
    QWidget *translateWindow() const { return m_translateWindow; }
    // The settings window, built on the first read and kept; closing it only hides it.
    QWidget *settingWindow();
    // Brings the settings window forward, above the window the user opened it from.
    void showSettingWindow(QWidget *from);

    // Builds the floating window when there is none, loads the stored options through the
    // setters and shows the window.
    void openTranslateWindow();
    // Stops the live page, closes the floating window and forgets it.
    void closeTranslateWindow();
    // Closes the settings window and shows the account page in the main window.
    void closeSettingWindow();
    // Makes sure the main window shows the home page, runs onHome on it, brings the window forward.
    void showHome(const std::function<void(QWidget *home)> &onHome = {});

    // Shows a hidden or minimised window again, in front.
    static void deminiaturize(QWidget *window);
    // The floating window's frame (Qt coordinates) on a screen with the given geometry:
    // centred horizontally, its bottom edge 100 above the screen's bottom.
    static QRect translateWindowFrame(const QRect &screen);
    // "#RRGGBB" at the floating window's alpha; an unreadable text gives the default background.
    static QColor translateWindowBackground(const QString &hex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VQGlobalOptionManager() = default;

    // Stores the value, writes it into the user's stored model (the default model first when
    // none can be read) and posts the notification, if any.
    template <typename T>
    void assign(T &member, const T &value, T TranslateSettingModel::*field, const QString &notification);
    // Closing of the floating window by the user: stops its page and forgets it. Always allows it.
    bool windowShouldClose(QWidget *sender);
    static void stopLivePage(QWidget *page);
    static QWidget *livePageOf(QWidget *window);

    bool m_isTranslate = false;
    bool m_isMicRelay = false;
    int m_fontSize = 12;
    int m_isShowBilingual = 2;
    int m_subtitleLines = 1;
    QString m_backgroundColor = QStringLiteral("#1D1E1F");
    QString m_originalTextColor = QStringLiteral("#DEDEDE");
    QString m_translationTextColor = QStringLiteral("#DEDEDE");
    QPointer<QWidget> m_translateWindow;
    QPointer<QWidget> m_settingWindow;
};
