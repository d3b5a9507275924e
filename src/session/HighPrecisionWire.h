#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

#include "core/SecretListModel.h"
#include "speech/KzrFrame.h"

// What a session sends to and reads from the high-precision engine: the service key of
// the token reply, the text frames of the streaming service and the request and reply of the
// text translation. Widget-free.
class HighPrecisionWire {
public:
    static inline const QString kTokenPath = QStringLiteral("/api/Member/GetKZRToken");
    // Spaces that follow a punctuation mark.
    static inline const QString kPunctuationSpaces = QStringLiteral("[\\p{P}] +");

    // The "asr_key" of a token reply's "result", which is a text holding a JSON object; none
    // when the result is no such text or holds no "asr_key" text.
    static std::optional<QString> asrKey(const QJsonValue &result);

    // One text frame of the streaming service: none for an empty frame (it is dropped); a frame
    // that is not a JSON object reads as an empty text, finished.
    static std::optional<KzrFrame> readFrame(const QString &frame);

    // The code the text translation takes: "zh-Hans" and "zh-CN" become "zh".
    static QString textTranslationCode(const QString &translationKey);
    // The service address chosen by the first stored service entry whose target is 1: its local
    // flag picks the second endpoint. Empty when the chosen endpoint is not configured.
    static QString textTranslationBase(const QList<SecretListModel> &services);
    // base + "/translation_" + source code + "_" + target code ("…/translation_en_zh"); empty
    // when base is.
    static QString textTranslationAddress(const QString &base, const QString &sourceKey,
                                          const QString &targetKey);

    // The text with whitespace trimmed off every match of pattern; none (and a log line) when
    // the pattern does not compile.
    static std::optional<QString> trimMatches(const QString &pattern, const QString &text);
    // What the text translation is sent: the text without spaces after punctuation.
    static QString cleanedText(const QString &text);

    // The two texts of a text-translation reply, read leniently; none when either is empty.
    struct TextTranslation {
        QString text;
        QString translated;
    };
    static std::optional<TextTranslation> readTextTranslation(const QJsonValue &reply);
};
