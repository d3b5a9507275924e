#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "core/FNetworkTool.h"
#include "signin/WechatLoginCancellable.h"

// How the WeChat sign-in reaches the backend. `token`, when given, is the bearer sent instead
// of the stored one. The completion runs exactly once, on the main thread; the handle comes
// back at once, before any reply.
class WechatLoginRequesting {
public:
    virtual ~WechatLoginRequesting() = default;
    virtual std::shared_ptr<WechatLoginCancellable> request(const QString &path, HttpMethod method,
                                                            const QVariantMap &parameters,
                                                            const std::optional<QString> &token,
                                                            FCompletion completion) = 0;
};
