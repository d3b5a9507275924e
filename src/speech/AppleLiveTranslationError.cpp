/*
 * Turns a live translation error into its user text and into a domain and code value, and such a
 * value back into the error. The code is the enumerator's position, so both directions depend on
 * the enum's order.
 */
#include "speech/AppleLiveTranslationError.h"

namespace {
const QString kDomain = QStringLiteral("AppleLiveTranslationError");
}

QString description(AppleLiveTranslationError error) {
    switch (error) {
    case AppleLiveTranslationError::unsupportedDevice:
        return QStringLiteral("当前 Mac 不支持 实时识别");
    case AppleLiveTranslationError::unsupportedSourceLanguage:
        return QStringLiteral("识别不支持当前源语言");
    case AppleLiveTranslationError::unsupportedLanguagePair:
        return QStringLiteral("翻译不支持当前语言组合");
    case AppleLiveTranslationError::incompatibleAudioFormat:
        return QStringLiteral("识别不支持当前音频格式");
    case AppleLiveTranslationError::sessionUnavailable:
        return QStringLiteral("翻译会话不可用");
    case AppleLiveTranslationError::translationModelNotInstalled:
        return QStringLiteral("翻译模型尚未下载完成");
    }
    return {};
}

OnDeviceError toOnDeviceError(AppleLiveTranslationError error) {
    return {kDomain, static_cast<int>(error), description(error)};
}

std::optional<AppleLiveTranslationError> appleLiveTranslationError(const OnDeviceError &error) {
    // The range is tested before the cast. Codes run from 0 to 5, the last enumerator; a case
    // appended after it needs this bound moved too.
    if (error.domain != kDomain || error.code < 0 ||
        error.code > static_cast<int>(AppleLiveTranslationError::translationModelNotInstalled))
        return std::nullopt;
    return static_cast<AppleLiveTranslationError>(error.code);
}
