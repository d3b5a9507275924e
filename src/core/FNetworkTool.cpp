// Placeholder until the REST client is built: every call fails as an unreachable network would.
#include "core/FNetworkTool.h"

#include <QNetworkAccessManager>

#include "core/AppConfig.h"
#include "core/Defaults.h"
#include "platform/dispatch/MainQueue.h"

namespace {
QString &baseHostStorage()
{
    static QString host = [] {
        const auto stored = Defaults::get(TypedKey<QString>{QStringLiteral("hostChannelSeletctHost")});
        return stored ? *stored : AppConfig::apiBase();
    }();
    return host;
}
} // namespace

FNetworkTool &FNetworkTool::shared()
{
    static FNetworkTool *tool = new FNetworkTool;
    return *tool;
}

FNetworkTool::FNetworkTool(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this))
{
}

QString FNetworkTool::baseHost() { return baseHostStorage(); }
void FNetworkTool::setBaseHost(const QString &host) { baseHostStorage() = host; }

QString FNetworkTool::addressFor(const QString &path)
{
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    return baseHost() + path;
}

static void failLater(FCompletion completion)
{
    mainQueue().async([completion] {
        FResult r;
        r.message = QStringLiteral("网络连接失败");
        if (completion)
            completion(r);
    });
}

void FNetworkTool::request(const QString &, HttpMethod, const QVariantMap &, FCompletion completion)
{
    failLater(std::move(completion));
}

void FNetworkTool::uploadImage(const QString &, const QImage &, const QVariantMap &, FCompletion completion)
{
    failLater(std::move(completion));
}

void FNetworkTool::uploadFile(const QString &, const QByteArray &, const QString &, const QString &,
                              const QVariantMap &, FCompletion completion)
{
    failLater(std::move(completion));
}

void FNetworkTool::handleJSONResponse(const std::optional<QJsonValue> &, const QString &, std::optional<int>, bool,
                                      const QString &, const QVariantMap &, const FCompletion &completion, bool)
{
    failLater(completion);
}

void FNetworkTool::forceLogout() {}
