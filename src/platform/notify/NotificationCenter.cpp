/*
 * Keeps a list of handlers per notification name and calls them in the order they were added.
 * post() first moves itself to the application's thread if needed, then drops entries whose owner
 * is gone and delivers synchronously. The table has no lock, so it relies on being used from that
 * one thread.
 */
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter &NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler) {
    Q_ASSERT(owner);
    m_observers[name].append({m_nextId++, owner, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name) {
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        // An empty name matches every list.
        if (!name.isEmpty() && it.key() != name)
            continue;
        it.value().removeIf([owner](const Entry &e) { return e.owner == owner || e.owner.isNull(); });
    }
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo, QObject *object) {
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The queued post runs after this call has returned; an object destroyed by then arrives
        // as null.
        QPointer<QObject> obj(object);
        QMetaObject::invokeMethod(
            app, [this, name, userInfo, obj] { post(name, userInfo, obj.data()); }, Qt::QueuedConnection);
        return;
    }
    auto it = m_observers.find(name);
    if (it == m_observers.end())
        return;
    it.value().removeIf([](const Entry &e) { return e.owner.isNull(); });
    // Handlers may add or remove observers; deliver to a snapshot, skipping entries removed meanwhile.
    const QList<Entry> snapshot = it.value();
    const Notification note{name, object, userInfo};
    for (const Entry &e : snapshot) {
        // Looked up afresh for each entry, since a handler may have changed the table and left
        // `it` invalid. Ids are not reused, so an observer removed and added again during delivery
        // waits for the next post.
        const auto &live = m_observers.value(name);
        const bool stillThere = std::any_of(
            live.begin(), live.end(), [&](const Entry &x) { return x.id == e.id && !x.owner.isNull(); });
        if (stillThere)
            e.handler(note);
    }
}

int NotificationCenter::observerCount(const QString &name) const {
    const auto &list = m_observers.value(name);
    return int(std::count_if(list.begin(), list.end(), [](const Entry &e) { return !e.owner.isNull(); }));
}
