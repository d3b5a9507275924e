#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

// Runs work on a thread pool (the shared one unless given) and hands its result to done on the
// main thread, while context still exists. work must not touch widgets or other main-thread
// state.
namespace BackgroundTask {

template <typename T>
void runOn(QThreadPool *pool, QObject *context, std::function<T()> work,
           std::function<void(const T &)> done) {
    auto *watcher = new QFutureWatcher<T>;
    QPointer<QObject> guard(context);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, guard, done] {
        watcher->deleteLater();
        if (guard && done)
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(pool, std::move(work)));
}

template <typename T>
void run(QObject *context, std::function<T()> work, std::function<void(const T &)> done) {
    runOn<T>(QThreadPool::globalInstance(), context, std::move(work), std::move(done));
}

} // namespace BackgroundTask
