#include "platform/keychain/Keychain.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <libsecret/secret.h>

#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"

namespace {

const SecretSchema *schema() {
    static const SecretSchema s = {"org.velqo.Velqo.Password",
                                   SECRET_SCHEMA_NONE,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SecretSchemaAttributeType(0)}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

constexpr const char *kService = "Velqo";

void logError(const char *what, GError *error) {
    // The message names the failure (no service, locked collection); it never holds the secret.
    logPrint(QStringLiteral("钥匙串%1失败: %2")
                 .arg(QString::fromUtf8(what), error ? QString::fromUtf8(error->message) : QString()));
    if (error)
        g_error_free(error);
}

QThreadPool &worker() {
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1); // one at a time, in order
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

bool Keychain::sessionBusKnown() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

bool Keychain::storeNow(const QString &account, const QString &secret) {
    if (!sessionBusKnown()) {
        logPrint(QStringLiteral("钥匙串不可用: 没有会话总线"));
        return false;
    }
    GError *error = nullptr;
    const QByteArray acc = account.toUtf8();
    const QByteArray pwd = secret.toUtf8();
    const QByteArray label = QByteArray("Velqo ") + acc;
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), pwd.constData(),
                                   nullptr, &error, "service", kService, "account", acc.constData(), nullptr);
    if (!ok || error) {
        logError("保存", error);
        return false;
    }
    return true;
}

std::optional<QString> Keychain::readNow(const QString &account) {
    if (!sessionBusKnown())
        return std::nullopt;
    GError *error = nullptr;
    const QByteArray acc = account.toUtf8();
    gchar *found = secret_password_lookup_sync(schema(), nullptr, &error, "service", kService, "account",
                                               acc.constData(), nullptr);
    if (error) {
        logError("读取", error);
        return std::nullopt;
    }
    if (!found)
        return std::nullopt;
    QString value = QString::fromUtf8(found);
    secret_password_free(found);
    return value;
}

bool Keychain::removeNow(const QString &account) {
    if (!sessionBusKnown())
        return false;
    GError *error = nullptr;
    const QByteArray acc = account.toUtf8();
    const gboolean ok = secret_password_clear_sync(schema(), nullptr, &error, "service", kService, "account",
                                                   acc.constData(), nullptr);
    if (error) {
        logError("删除", error);
        return false;
    }
    return ok;
}

void Keychain::run(std::function<void()> job) {
    worker().start(std::move(job));
}

template <typename T>
void Keychain::runAndReply(QObject *context, std::function<T()> job, std::function<void(T)> done) {
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    run([guard, guarded, job = std::move(job), done = std::move(done)] {
        T result = job();
        if (!done)
            return;
        mainQueue().async([guard, guarded, done, result] {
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
