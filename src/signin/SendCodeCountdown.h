#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QTimer;

// The countdown of a send-code button: each start sets 60 and ticks at once, then once a
// second; every tick shows the seconds left ("59s" … "2s") on a disabled button, and the tick
// that reaches 1 stops the clock and gives back an enabled "发送". Starting while a countdown
// runs changes nothing. The clock dies with its owner.
class SendCodeCountdown : public QObject {
    Q_OBJECT
public:
    SendCodeCountdown(QAbstractButton *button, QObject *parent);

    bool isRunning() const { return m_timeTimer != nullptr; }
    int secondsLeft() const { return m_timer; }
    QTimer *timeTimer() const { return m_timeTimer; }

    void start();
    // One tick of the clock.
    void toCutTime();
    // Stops a running clock; the button keeps its title and state.
    void stop();

private:
    QPointer<QAbstractButton> m_button;
    QTimer *m_timeTimer = nullptr;
    int m_timer = 60;
};
