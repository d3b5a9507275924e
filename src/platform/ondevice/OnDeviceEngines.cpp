/*
 * Provides speech and translation engines that decline everything, so callers can run their usual
 * code without checking the engine pointers for null. Queries answer with empty or unsupported,
 * and operations that report an error all carry the one built by notSupported().
 */
#include "platform/ondevice/OnDeviceEngines.h"

namespace {

OnDeviceError notSupported() {
    return {QStringLiteral("OnDeviceEngines"), 1,
            QStringLiteral("On-device speech and translation are not supported on this system.")};
}

class NoSpeechEngine final : public SpeechEngine {
public:
    bool isTranscriberAvailable() const override { return false; }
    QStringList supportedLocales() const override { return {}; }
    std::optional<QString> supportedLocale(const QString &) const override { return std::nullopt; }
    std::shared_ptr<SpeechTranscriber> makeProgressiveTranscriber(const QString &) override {
        return nullptr;
    }
    OnDeviceResult<std::shared_ptr<AssetInstallationRequest>>
    assetInstallationRequest(const std::shared_ptr<SpeechTranscriber> &) override {
        // Has to be an error: a null pointer as the value would mean that all assets are installed
        // already.
        return notSupported();
    }
    std::optional<PcmFormat> bestAvailableAudioFormat(const std::shared_ptr<SpeechTranscriber> &,
                                                      const PcmFormat &) override {
        return std::nullopt;
    }
    std::shared_ptr<SpeechAnalyzer> makeAnalyzer(const std::shared_ptr<SpeechTranscriber> &) override {
        return nullptr;
    }
};

class NoTranslationSession final : public TranslationSession {
public:
    void prepareTranslation(std::function<void(std::optional<OnDeviceError>)> done) override {
        // Runs inside the call, so the caller's completion has finished before
        // prepareTranslation() returns; translate() does the same. That leaves nothing pending for
        // cancel() to end.
        done(notSupported());
    }
    void translate(const QString &, std::function<void(OnDeviceResult<QString>)> done) override {
        done(notSupported());
    }
    void cancel() override {}
};

class NoTranslationEngine final : public TranslationEngine {
public:
    QStringList supportedLanguages() const override { return {}; }
    LanguageAvailabilityStatus status(const QString &, const QString &) const override {
        return LanguageAvailabilityStatus::unsupported;
    }
    std::shared_ptr<TranslationSession> makeSession(const QString &, const QString &, QWidget *) override {
        // A real session instead of null, so the refusal reaches the caller through the session's
        // completions.
        return std::make_shared<NoTranslationSession>();
    }
};

} // namespace

OnDeviceEngines OnDeviceEngines::system() {
    // Built on the first call; each caller gets a copy that shares the same two engines, which
    // hold no state.
    static const OnDeviceEngines engines{std::make_shared<NoSpeechEngine>(),
                                         std::make_shared<NoTranslationEngine>()};
    return engines;
}
