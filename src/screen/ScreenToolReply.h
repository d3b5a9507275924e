#pragma once

#include <QImage>
#include <QJsonValue>
#include <QString>

#include <variant>

// What the picture upload's "result" means for the screen translation: the translated picture,
// or the text to show instead.
class ScreenToolReply {
public:
    // The message of a non-zero "error_code": 2 is a time-out, any other the backend's
    // "error_msg"; "" for 0.
    static QString errorText(qint64 errorCode, const QString &errorMessage);

    // The translated picture, or the message to show: the backend's error, or a note that the
    // reply held no picture.
    static std::variant<QImage, QString> read(const QJsonValue &result);

    // Shown when the upload got no complete reply within the client's deadline.
    static QString timedOutText();
    // Shown when an upload got no usable reply and the client gave no reason.
    static QString uploadFailedText();
};
