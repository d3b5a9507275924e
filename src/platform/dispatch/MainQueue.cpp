#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

MainQueue &mainQueue() {
    static MainQueue queue;
    return queue;
}

void MainQueue::async(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void MainQueue::async(QObject *context, std::function<void()> fn) {
    QPointer<QObject> guard(context);
    async([guard, fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

void MainQueue::after(int ms, std::function<void()> fn) {
    // QTimer::singleShot must be issued from the thread whose loop runs the timer. Precise:
    // a coarse timer may fire up to 5 % early, and callers count on "not before".
    async([ms, fn = std::move(fn)]() mutable {
        QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, QCoreApplication::instance(), std::move(fn));
    });
}

void MainQueue::after(int ms, QObject *context, std::function<void()> fn) {
    QPointer<QObject> guard(context);
    after(ms, [guard, fn = std::move(fn)] {
        if (guard)
            fn();
    });
}
