#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One message of the captcha page, classified. The page posts either an object
// {"type": text, "data": {...}} or a plain text; a text that holds a JSON object counts as
// that object.
class CaptchaMessage {
public:
    enum class Kind {
        Success,        // object, type "success"
        CaptchaSuccess, // object, type "captchaSuccess"
        Failure,        // object, type "captchaFailure"
        Cancel,         // object, type "captchaCancel"
        OtherType,      // object with another text type
        Untyped,        // object without a text type
        CloseText,      // text "close" or "captchaComplete"
        OtherText,      // any other text
        Unsupported,    // neither object nor text
    };

    static CaptchaMessage classify(const QJsonValue &body);

    Kind kind() const { return m_kind; }
    // The object form (empty unless the message is an object, or a text holding one).
    const QJsonObject &object() const { return m_object; }
    bool isObject() const;
    // The page asks to close the captcha (a cancel object or a closing text).
    bool closes() const { return m_kind == Kind::Cancel || m_kind == Kind::CloseText; }
    QString type() const;

private:
    Kind m_kind = Kind::Unsupported;
    QJsonObject m_object;
};
