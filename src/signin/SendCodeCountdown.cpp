/*
 * Runs a one-second QTimer that exists only while the countdown does, so the timer pointer doubles
 * as the running flag.
 */
#include "signin/SendCodeCountdown.h"

#include <QAbstractButton>
#include <QTimer>

#include "signin/CodeSignInRules.h"

SendCodeCountdown::SendCodeCountdown(QAbstractButton *button, QObject *parent)
    : QObject(parent)
    , m_button(button) {}

void SendCodeCountdown::start() {
    if (m_timeTimer)
        return;
    m_timer = 60;
    m_timeTimer = new QTimer(this);
    m_timeTimer->setInterval(1000);
    connect(m_timeTimer, &QTimer::timeout, this, &SendCodeCountdown::toCutTime);
    m_timeTimer->start();
    // The direct tick turns 60 into 59 at once, so 1 is reached 58 seconds after the start.
    toCutTime();
}

void SendCodeCountdown::toCutTime() {
    --m_timer;
    if (m_button) {
        m_button->setText(CodeSignInRules::countdownTitle(m_timer));
        m_button->setEnabled(false);
    }
    if (m_timer > 1)
        return;
    stop();
    if (m_button)
        m_button->setEnabled(true);
}

void SendCodeCountdown::stop() {
    if (!m_timeTimer)
        return;
    m_timeTimer->stop();
    // The timer's own timeout signal can lead here, and deleting the sender inside its signal
    // would be unsafe.
    m_timeTimer->deleteLater();
    m_timeTimer = nullptr;
}
