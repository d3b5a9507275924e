/*
 * Stores, reads and removes secrets by account through a backend created from a separately loaded
 * library. The asynchronous calls queue the blocking forms on one worker thread and hand the
 * result back on the main queue. The blocking forms run directly in the caller's thread and do not
 * wait for queued work.
 */
#include "platform/keychain/Keychain.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include "platform/dispatch/MainQueue.h"
#include "platform/keychain/KeychainBackend.h"
#include "platform/loader/EngineLibrary.h"
#include "platform/log/LogPrint.h"

namespace {

QThreadPool &worker() {
    // The pool is never deleted, so process exit does not wait in its destructor for a running
    // job.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1); // one at a time, in order
        // A negative timeout keeps the thread alive between jobs.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

Keychain &Keychain::shared() {
    static Keychain k;
    return k;
}

Keychain::Keychain() = default;

// True if the address variable is set or the runtime directory has an entry named "bus". It is
// checked before backend(), so without a bus the library is not even loaded.
bool Keychain::sessionBusKnown() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

KeychainBackend *Keychain::backend() {
    // Made once, by the first caller (the worker, or a blocking form); it lives as long as the
    // process, like the library that holds it.
    static KeychainBackend *const made = []() -> KeychainBackend * {
        QString error;
        const auto create = EngineLibrary::factory<KeychainBackend::Factory>(
            QLatin1String(KeychainBackend::libraryName), KeychainBackend::factoryName, &error);
        if (!create) {
            logPrint(QStringLiteral("钥匙串不可用: ") + error);
            // The null is kept as well: a failed load is not retried, and later calls fail at
            // once.
            return nullptr;
        }
        return create();
    }();
    return made;
}

bool Keychain::storeNow(const QString &account, const QString &secret) {
    if (!sessionBusKnown()) {
        logPrint(QStringLiteral("钥匙串不可用: 没有会话总线"));
        return false;
    }
    KeychainBackend *b = backend();
    return b && b->store(account, secret);
}

std::optional<QString> Keychain::readNow(const QString &account) {
    if (!sessionBusKnown())
        return std::nullopt;
    KeychainBackend *b = backend();
    return b ? b->read(account) : std::nullopt;
}

bool Keychain::removeNow(const QString &account) {
    if (!sessionBusKnown())
        return false;
    KeychainBackend *b = backend();
    return b && b->remove(account);
}

void Keychain::run(std::function<void()> job) {
    worker().start(std::move(job));
}

template <typename T>
void Keychain::runAndReply(QObject *context, std::function<T()> job, std::function<void(T)> done) {
    // context may be destroyed while the job runs. The job still completes, but done is dropped.
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    run([guard, guarded, job = std::move(job), done = std::move(done)] {
        T result = job();
        if (!done)
            return;
        mainQueue().async([guard, guarded, done, result] {
            // With no context given, done runs regardless; guarded tells that case from a context
            // that has died, as guard is null in both.
            if (!guarded || guard)
                done(result);
        });
    });
}

void Keychain::store(const QString &account, const QString &secret, QObject *context,
                     std::function<void(bool)> done) {
    runAndReply<bool>(
        context, [this, account, secret] { return storeNow(account, secret); }, std::move(done));
}

void Keychain::read(const QString &account, QObject *context,
                    std::function<void(std::optional<QString>)> done) {
    runAndReply<std::optional<QString>>(
        context, [this, account] { return readNow(account); }, std::move(done));
}

void Keychain::remove(const QString &account, QObject *context, std::function<void(bool)> done) {
    runAndReply<bool>(
        context, [this, account] { return removeNow(account); }, std::move(done));
}
