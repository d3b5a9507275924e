#include "platform/speechsdk/SpeechServiceThread.h"

#include <QCoreApplication>
#include <QThread>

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
        g_thread->start();
        qAddPostRoutine(stopThread);
        return true;
    }();
    Q_UNUSED(started);
    return g_thread;
}
