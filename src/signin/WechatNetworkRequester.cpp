/*
 * Passes a sign-in request on to the shared backend client and wraps the reply it returns in a
 * handle through which the sign-in can abort it.
 */
#include "signin/WechatNetworkRequester.h"

#include <QNetworkReply>
#include <QPointer>

namespace {
class WechatNetworkCancellation : public WechatLoginCancellable {
public:
    explicit WechatNetworkCancellation(QNetworkReply *request)
        : m_request(request) {}
    void cancel() override {
        if (m_request)
            m_request->abort();
    }

private:
    // Watched, not owned: it turns null when the reply is deleted, so a late cancel does nothing.
    QPointer<QNetworkReply> m_request;
};
} // namespace

std::shared_ptr<WechatLoginCancellable> WechatNetworkRequester::request(const QString &path, HttpMethod method,
                                                                        const QVariantMap &parameters,
                                                                        const std::optional<QString> &token,
                                                                        FCompletion completion) {
    QNetworkReply *reply =
        FNetworkTool::shared().requestQuietly(path, method, parameters, token, std::move(completion));
    return std::make_shared<WechatNetworkCancellation>(reply);
}
