#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

struct Notification {
    QString name;
    QObject *object = nullptr;
    QVariantMap userInfo;
};

// Named notifications inside the application. Observers are tied to an owner QObject:
// when the owner is destroyed its observations end by themselves. Post and observe on the
// main thread; a post from another thread is delivered on the main thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *owner, const QString &name, Handler handler);
    void removeObserver(QObject *owner, const QString &name = {});
    void post(const QString &name, const QVariantMap &userInfo = {}, QObject *object = nullptr);

    int observerCount(const QString &name) const;

private:
    struct Entry {
        quint64 id;
        QPointer<QObject> owner;
        Handler handler;
    };
    QHash<QString, QList<Entry>> m_observers;
    quint64 m_nextId = 1;
};
