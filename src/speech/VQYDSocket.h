#pragma once

#include <functional>

#include "speech/VQSocketDelegate.h"
#include "speech/VQTranslateResultItem.h"

// The event side of a streaming speech translation client: recognition results of its text
// frames go to translateSubject. Nothing creates or opens its socket; whoever does hands it
// over with setSocket().
class VQYDSocket : public VQSocketDelegate {
    Q_OBJECT
public:
    explicit VQYDSocket(QObject *parent = nullptr);

    std::function<void(const VQTranslateResultItem &)> translateSubject;

protected:
    void didConnect() override;
    void didDisconnect() override;
    void didReceiveText(const QString &text) override;
    void didReceiveBinary(const QByteArray &data) override;
    void didFail(const QString &description) override;
};
