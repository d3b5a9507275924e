#pragma once

#include "signin/WechatLoginRequesting.h"

// The backend client's JSON request with the WeChat sign-in's rules: an explicit bearer when
// given, only HTTP 200 to 299 count, replies handled quietly (no toast, no sign-out, nothing
// of the address, parameters or reply in the log), and a handle that aborts the request.
class WechatNetworkRequester : public WechatLoginRequesting {
public:
    std::shared_ptr<WechatLoginCancellable> request(const QString &path, HttpMethod method,
                                                    const QVariantMap &parameters,
                                                    const std::optional<QString> &token,
                                                    FCompletion completion) override;
};
