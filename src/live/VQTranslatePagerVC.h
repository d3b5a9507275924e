#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

// The live subtitle page, the content of the floating subtitle window. While it lives it
// observes the display-option notifications of VQGlobalOptionManager.
class VQTranslatePagerVC : public QWidget {
    Q_OBJECT
public:
    explicit VQTranslatePagerVC(QWidget *parent = nullptr);
    ~VQTranslatePagerVC() override;

    // True while a live session of the page runs.
    bool isPlaying = false;
    // The page's one-second session clock; absent while no session runs.
    QPointer<QTimer> timeTimer;

    // Forgets a pending on-device preparation. Safe when nothing is pending.
    void cancelApplePreflight();
    // Brings the page into line with isPlaying; with isPlaying false it ends the session.
    void applyPlayingState();
    // Ends the running session: timers stop and VQGlobalOptionManager's isTranslate clears.
    void stopSession();

private:
    void toChangeFontsize();
    void toChangeMic();

    quint64 m_preflightId = 0;
};
