#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "core/MeetingSettingsModel.h"
#include "meeting/MeetingSideWindow.h"
#include "speech/MeetingSide.h"

class CurrentChannelView;
class ImageView;
class LiveSession;
class MeetingAudioSource;
class MeetingOptionView;
class MeetingSubtitleListView;
class MeetingViewModel;

// The meeting window's page: the option bar, the two parties' subtitle lists and the labels at
// the bottom right, and the meeting itself. A meeting hears the user through the microphone
// and the other party through the computer's sound output, translates each side into the
// other's language, shows both live, stores every final line in the history and shares it
// with viewers on request. Every failure ends the meeting and undoes what it had set up.
// Each side runs as a live session of its own: the user's side records the meeting and runs
// its clock, the other side only listens; both carry the meeting's identifier, and a sound
// server that goes away is waited for (or ends the meeting) as on every speech page.
class MeetingVC : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{1000, 600};

    explicit MeetingVC(QWidget *parent = nullptr);
    ~MeetingVC() override;

    // --- session ---
    void startMeeting();
    void startMeetingCapture();
    void stopMeeting(bool updateControls);
    void onCaptureStarted(const QString &microphoneUID, const QString &loopbackUID);
    void onPartialResult(MeetingSide side, const QString &source, const QString &result);
    void onFinalResult(MeetingSide side, const QString &source, const QString &result);
    void onSessionError(const QString &message);
    void onCaptureError();
    void tickClock();
    void updatePlayingState(bool playing);
    void shareSubtitles();
    void updateTokenArea(const QVariantMap &userInfo);

    // --- views ---
    void applySettings(const MeetingSettingsModel &settings);
    void updateLayout(MeetingSubtitleLayout layout);
    void reloadSubtitleLists();
    void updateOverlayVisibility();
    void toggleOptionView();

    // --- controls ---
    void handleOptionAction(int code);
    void reloadLanguagePopups();
    void openSettingsWindow();
    void applyEditedSettings(const MeetingSettingsModel &settings);
    void openShareWindow(const QString &link);

    bool isPlaying() const { return m_isPlaying; }
    int useTimeCount() const { return m_useTimeCount; }
    QString fileName() const { return m_fileName; }
    bool hasPreparedAudioRoute() const { return m_hasPreparedAudioRoute; }
    bool hasStartedCapture() const { return m_hasStartedCapture; }
    // The live session of one side.
    LiveSession &session(MeetingSide side) const { return side == MeetingSide::mine ? *m_mineSession : *m_otherSession; }
    MeetingViewModel *viewModel() const { return m_viewModel; }
    MeetingOptionView *optionView() const { return m_optionView; }
    MeetingSubtitleListView *mineListView() const { return m_mineListView; }
    MeetingSubtitleListView *otherListView() const { return m_otherListView; }
    QWidget *contentContainer() const { return m_contentContainer; }
    QWidget *dividerView() const { return m_dividerView; }
    QLabel *tipLab() const { return m_tipLab; }
    QLabel *versionLab() const { return m_versionLab; }
    QLabel *tokenAreaLab() const { return m_tokenAreaLab; }
    CurrentChannelView *currentChannelView() const { return m_currentChannelView; }
    ImageView *openImg() const { return m_openImg; }
    MeetingSideWindow *settingWindow() const { return m_settingWindow; }
    MeetingSideWindow *subtitleShareWindow() const { return m_subtitleShareWindow; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void makeSessions();
    void bindViewModel();
    void setupViews();
    void wireOptionView();
    void layoutChrome();
    void showHoverTip(QWidget *image, const QString &text, int gap);
    void selectLanguage(QComboBox *popup, int index);
    bool windowShouldClose(MeetingSideWindow *window);
    void closeShareWindow();

    MeetingViewModel *m_viewModel;
    LiveSession *m_mineSession = nullptr;
    LiveSession *m_otherSession = nullptr;
    MeetingAudioSource *m_mineAudio = nullptr; // owned by m_mineSession
    MeetingAudioSource *m_otherAudio = nullptr; // owned by m_otherSession
    QPointer<MeetingSideWindow> m_settingWindow;
    QPointer<MeetingSideWindow> m_subtitleShareWindow;
    bool m_isPlaying = false;
    int m_useTimeCount = 0;
    QString m_fileName;
    bool m_hasPreparedAudioRoute = false;
    bool m_hasStartedCapture = false;
    bool m_optionCollapsed = false;
    bool m_containerToggled = false; // after the first toggle the bottom gap is 4, not 12

    QLabel *m_tipLab = nullptr;
    ImageView *m_openImg = nullptr;
    MeetingOptionView *m_optionView = nullptr;
    QWidget *m_contentContainer = nullptr;
    MeetingSubtitleListView *m_mineListView = nullptr;
    MeetingSubtitleListView *m_otherListView = nullptr;
    QWidget *m_dividerView = nullptr;
    QLabel *m_versionLab = nullptr;
    QLabel *m_tokenAreaLab = nullptr;
    CurrentChannelView *m_currentChannelView = nullptr;
};
