/*
 * Sorts a captcha page message into one kind, from its JSON type or its plain text.
 */
#include "signin/CaptchaMessage.h"

#include <QJsonDocument>

CaptchaMessage CaptchaMessage::classify(const QJsonValue &body) {
    CaptchaMessage m;
    QJsonObject object;
    if (body.isObject()) {
        object = body.toObject();
    } else if (body.isString()) {
        const QString text = body.toString();
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        // Text holding a JSON object, such as {"type":"captchaCancel"}, continues below as that
        // object and becomes Cancel. Text like "[1]" is no object, so it ends as OtherText. The
        // closing words must match exactly, including case.
        if (doc.isObject()) {
            object = doc.object();
        } else {
            m.m_kind = (text == QLatin1String("close") || text == QLatin1String("captchaComplete"))
                           ? Kind::CloseText
                           : Kind::OtherText;
            return m;
        }
    } else {
        return m;
    }

    // Stored before the type check, so an Untyped message still carries its object.
    m.m_object = object;
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!type.isString()) {
        m.m_kind = Kind::Untyped;
        return m;
    }
    const QString t = type.toString();
    if (t == QLatin1String("success"))
        m.m_kind = Kind::Success;
    else if (t == QLatin1String("captchaSuccess"))
        m.m_kind = Kind::CaptchaSuccess;
    else if (t == QLatin1String("captchaFailure"))
        m.m_kind = Kind::Failure;
    else if (t == QLatin1String("captchaCancel"))
        m.m_kind = Kind::Cancel;
    else
        m.m_kind = Kind::OtherType;
    return m;
}

// Works by exclusion: a new kind without an object must be added here.
bool CaptchaMessage::isObject() const {
    return m_kind != Kind::CloseText && m_kind != Kind::OtherText && m_kind != Kind::Unsupported;
}

QString CaptchaMessage::type() const {
    return m_object.value(QStringLiteral("type")).toString();
}
