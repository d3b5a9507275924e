#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

// Runs work on the shared thread pool and hands its result to done on the main thread, while
// context still exists. work must not touch widgets or other main-thread state.
namespace BackgroundTask {

template <typename T>
void run(QObject *context, std::function<T()> work, std::function<void(const T &)> done) {
    auto *watcher = new QFutureWatcher<T>;
    QPointer<QObject> guard(context);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, guard, done] {
        watcher->deleteLater();
        if (guard && done)
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace BackgroundTask
