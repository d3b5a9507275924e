#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class KeychainBackend;

// Small secrets (the remembered sign-in password) in the desktop's Secret Service, through
// libsecret (KeychainBackend, loaded with the first secret asked for). Nothing is ever written
// to a plain file: when no Secret Service answers on the session bus, storing fails and reading
// finds nothing.
//
// The calls run in order on one worker thread, so a store issued before a read is seen by it;
// the callbacks run on the main thread, and are dropped when `context` is gone by then.
class Keychain {
public:
    static Keychain &shared();

    // True when a session bus address is known. Without one nothing is tried (libsecret would
    // otherwise try to autolaunch a bus).
    static bool sessionBusKnown();

    void store(const QString &account, const QString &secret, QObject *context = nullptr,
               std::function<void(bool stored)> done = {});
    void read(const QString &account, QObject *context, std::function<void(std::optional<QString>)> done);
    void remove(const QString &account, QObject *context = nullptr,
                std::function<void(bool removed)> done = {});

    // Blocking forms, for callers already off the main thread and for tests.
    bool storeNow(const QString &account, const QString &secret);
    std::optional<QString> readNow(const QString &account);
    bool removeNow(const QString &account);

private:
    Keychain();
    // The Secret Service's engine, loaded on first call; nullptr when it cannot be loaded.
    static KeychainBackend *backend();
    void run(std::function<void()> job);
    // Runs job on the worker; done (optional) gets its result on the main thread while context
    // (when given) still exists.
    template <typename T>
    void runAndReply(QObject *context, std::function<T()> job, std::function<void(T)> done);
};
