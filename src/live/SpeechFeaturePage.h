#pragma once

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/LanguageListModel.h"

class CurrentChannelView;
class CustomButton;
class ImageView;
class LoadingView;
class RowListView;
class LiveSession;
class SessionRunner;

// What the speech recognition and headphone interpretation pages share: a header band with
// the title, a settings line with three labelled pop-ups and the start button, the list of rows
// that follows new rows unless the user has scrolled away (then an arrow brings it back), a red
// label for the text being spoken, the session clock, the network line and the loading overlay.
// The pages own their rows and session; this class draws and lays out.
class SpeechFeaturePage : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{900, 600};
    static constexpr int kToggleOverlayMs = 1500;
    static constexpr int kListOverlayDelayMs = 700;

    // The recording of the current or last session: the whole seconds since 1970 at the start
    // of capture; empty before it.
    QString fileName;
    // Seconds counted by the session clock.
    int timeStr = 0;
    // The font sizes of the rows offered, and the one chosen.
    const QStringList sizeArr{QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("20"),
                              QStringLiteral("24")};
    QString sizeFont = QStringLiteral("14");

    QWidget *bgView() const { return m_bgView; }
    QLabel *titleLab() const { return m_titleLab; }
    QLabel *settingLab() const { return m_settingLab; }
    QLabel *timeLab() const { return m_timeLab; }
    QLabel *centerLab() const { return m_centerLab; }
    QLabel *optionLab(int i) const { return m_optionLabs.at(size_t(i)); }
    QComboBox *popup(int i) const { return m_popups.at(size_t(i)); }
    ImageView *downImg(int i) const { return m_downImgs.at(size_t(i)); }
    CustomButton *startBtn() const { return m_startBtn; }
    RowListView *scrollView() const { return m_scrollView; }
    ImageView *scrollToBottomBtn() const { return m_scrollToBottomBtn; }
    CurrentChannelView *currentChannelView() const { return m_currentChannelView; }
    LoadingView *tipView() const { return m_tipView; }

    // Shows the rows again while the user is at the end of the list (the arrow is hidden):
    // reloads, lays out and scrolls to the end, on the main queue. With the arrow showing
    // nothing moves until the user comes back.
    void refreshRows();
    // Reloads at once and goes to the end whatever the position (a new session's rows).
    void resetRows();
    // The arrow shows while more than 20 points of rows lie below the visible part; when it
    // hides, the rows catch up.
    void updateScrollToBottomButton();
    // A click on the arrow: reload, lay out and scroll to the end, on the main queue.
    void scrollToBottomAction();
    // The page's running session: identifier, capture, clock, saved-session writes, share.
    LiveSession &session() const { return *m_session; }

protected:
    struct Option {
        QString label;
        int popupWidth;
    };
    // title: the header; settingTitle: the settings line; options: the three pop-ups;
    // arrowBottom: the arrow's distance above the page's bottom; clockTimerName: the page's own
    // named session clock.
    SpeechFeaturePage(const QString &title, const QString &settingTitle, const std::array<Option, 3> &options,
                      int arrowBottom, const QString &clockTimerName, QWidget *parent);

    // The rows the list shows, and a cell for one of them (reusable: the cell that showed that
    // row before, or null).
    virtual int rowCount() const = 0;
    virtual QWidget *cellForRow(int row, QWidget *reusable) = 0;
    // A click on the start button.
    virtual void startClicked() = 0;
    // The session must end as a stop click ends it (its sound did not come back); nothing when
    // none runs.
    virtual void endSession() = 0;

    // The loading overlay over the whole page with its spinner running, or gone.
    void showLoading(const QString &text);
    void hideLoading();
    // The first steps of a start or stop click: the button's title label is disabled and the
    // overlay shows "初始化中..." or "结束保存中..." for 1.5 s, then both are undone.
    void coverToggle(bool starting);
    // The start button's title for the playing state.
    void setStartTitle(bool playing);
    // The text being spoken, in the red label at the foot; the label grows upwards and
    // shortens the list.
    void showSpokenText(const QString &text);
    // Follows the page's engine runner: when its capture starts (the engine is ready), the
    // clock counts from 0 and fileName names the recording; when its engine reports an error
    // (it has ended), the session ends as a stop click ends it and the message is told.
    void followRunner(SessionRunner &runner);

    // The size pop-up (the third) with sizeArr, selecting the index stored under key.
    void loadSizeChoice(const QString &key);
    // A size chosen in it: stored under key, and every row redrawn in it at once.
    void applySizeChoice(int index, const QString &key);
    // The system font at sizeFont.
    QFont rowFont() const;

    // GET /api/language/getlist with type 4 and isOriginal; 0.7 s after any reply the loading
    // overlay goes; a successful reply's list reaches onList.
    void requestLanguages(int isOriginal, std::function<void(const QList<LanguageListModel> &)> onList);
    // Fills a language pop-up with the names of list and selects the stored language, else the
    // entry named fallbackName, else the first.
    static void fillLanguages(QComboBox *popup, const QList<LanguageListModel> &list,
                              const std::optional<LanguageListModel> &stored, const QString &fallbackName);
    static void fillTitles(QComboBox *popup, const QStringList &titles);

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void layoutViews();
    void tickClock();
    void captureStarted();
    void reloadAndScrollToEnd();
    void observeScrolling(bool on);

    QWidget *m_bgView;
    QLabel *m_titleLab;
    QLabel *m_settingLab;
    QLabel *m_timeLab;
    std::array<QLabel *, 3> m_optionLabs{};
    std::array<QComboBox *, 3> m_popups{};
    std::array<int, 3> m_popupWidths{};
    CustomButton *m_startBtn;
    QLabel *m_centerLab;
    RowListView *m_scrollView;
    std::array<ImageView *, 3> m_downImgs{};
    CurrentChannelView *m_currentChannelView;
    ImageView *m_scrollToBottomBtn;
    LoadingView *m_tipView;
    LiveSession *m_session;
    int m_arrowBottom;
    QList<QMetaObject::Connection> m_scrollObservers;
    quint64 m_toggleGeneration = 0;
    bool m_reloading = false;
};
