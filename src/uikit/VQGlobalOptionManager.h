#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/TranslateOptions.h"

// The display options of the live subtitles and the two windows that belong to them: the
// floating subtitle window (content: the live page) and the settings window (content: the
// settings page), both pages made through PageHooks. The options themselves are held by
// TranslateOptions (each change is saved into the signed-in user's TranslateSettingModel and
// announced there); pages never talk to each other about options. Main thread only.
class VQGlobalOptionManager : public QObject {
    Q_OBJECT
public:
    static inline const QString &kChangTranslateSetting = TranslateOptions::kChangTranslateSetting;
    static inline const QString &kChangTranslateSettingMic = TranslateOptions::kChangTranslateSettingMic;

    static constexpr QSize kTranslateWindowSize{900, 200};
    static constexpr int kTranslateWindowBottom = 100;
    static constexpr QSize kSettingWindowSize{900, 500};
    static constexpr double kTranslateWindowAlpha = 0.7;

    static VQGlobalOptionManager &shared();

    // True while a live session of any page runs; a plain flag.
    bool isTranslate() const { return options().isTranslate(); }
    void setIsTranslate(bool value) { options().setIsTranslate(value); }

    // Saved and announced with "changTranslateSettingMic".
    bool isMicRelay() const { return options().isMicRelay(); }
    void setIsMicRelay(bool value) { options().setIsMicRelay(value); }
    // Saved and announced with "changTranslateSetting".
    int fontSize() const { return options().fontSize(); }
    void setFontSize(int value) { options().setFontSize(value); }
    int isShowBilingual() const { return options().isShowBilingual(); }
    void setIsShowBilingual(int value) { options().setIsShowBilingual(value); }
    int subtitleLines() const { return options().subtitleLines(); }
    void setSubtitleLines(int value) { options().setSubtitleLines(value); }
    QString originalTextColor() const { return options().originalTextColor(); }
    void setOriginalTextColor(const QString &value) { options().setOriginalTextColor(value); }
    QString translationTextColor() const { return options().translationTextColor(); }
    void setTranslationTextColor(const QString &value) { options().setTranslationTextColor(value); }
    // Saved, not announced; recolours the open floating window.
    QString backgroundColor() const { return options().backgroundColor(); }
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

    static TranslateOptions &options() { return TranslateOptions::shared(); }
    // Closing of the floating window by the user: stops its page and forgets it. Always allows it.
    bool windowShouldClose(QWidget *sender);
    static void stopLivePage(QWidget *page);
    static QWidget *livePageOf(QWidget *window);

    QPointer<QWidget> m_translateWindow;
    QPointer<QWidget> m_settingWindow;
};
