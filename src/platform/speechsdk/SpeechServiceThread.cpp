#include "platform/speechsdk/SpeechServiceThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QtCore/private/qeventdispatcher_unix_p.h>

namespace {
QThread *g_thread = nullptr;

void stopThread() {
    if (!g_thread)
        return;
    g_thread->quit();
    g_thread->wait();
    delete g_thread;
    g_thread = nullptr;
}
} // namespace

QThread *SpeechServiceThread::thread() {
    static const bool started = [] {
        g_thread = new QThread;
        g_thread->setObjectName(QStringLiteral("speech-service"));
        // Qt's plain poll() dispatcher rather than the GLib one threads get by default: GLib
        // wakes its own loop each time a socket notifier is switched on or off, which the
        // socket's write notifier is for every message sent, so each chunk of audio cost two
        // extra eventfd writes and two extra loop turns. This thread runs no GLib sources.
        g_thread->setEventDispatcher(new QEventDispatcherUNIX);
        g_thread->start();
        qAddPostRoutine(stopThread);
        return true;
    }();
    Q_UNUSED(started);
    return g_thread;
}
