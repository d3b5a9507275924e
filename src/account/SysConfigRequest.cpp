/*
 * Splits a configuration lookup in two: fetch passes on the reply, failed ones included, and
 * firstValue takes the value out of it.
 */
#include "account/SysConfigRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include "core/FNetworkTool.h"
#include "platform/json/Lenient.h"

namespace SysConfigRequest {

void fetch(QObject *context, const QString &code, std::function<void(const FResult &)> done) {
    // Becomes null when context is destroyed before the reply arrives, and done is then skipped. A
    // null context therefore means that done never runs.
    QPointer<QObject> guard = context;
    FNetworkTool::shared().request(QStringLiteral("/api/sysconfig/getbycode"), HttpMethod::GET,
                                   {{QStringLiteral("code"), code}},
                                   [guard, done = std::move(done)](const FResult &reply) {
                                       if (guard)
                                           done(reply);
                                   });
}

std::optional<QString> firstValue(const FResult &reply) {
    if (!reply.isSuccess())
        return std::nullopt;
    const QJsonArray list = reply.result().toArray();
    if (list.isEmpty())
        return std::nullopt;
    return Lenient::string(list.first().toObject(), QStringLiteral("value"));
}

} // namespace SysConfigRequest
