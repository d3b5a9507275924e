#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

// One message a page posted: to window.webkit.messageHandlers.NAME.postMessage(body), or a
// call window.Android.NAME(args…) (the body is then the array of arguments). Only the main
// frame can post.
struct WebScriptMessage {
    enum class Kind { messageHandler, android };
    Kind kind = Kind::messageHandler;
    QString name;
    QJsonValue body;
    QUrl pageUrl;
};
