#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/ondevice/AssetInstallationRequest.h"
#include "platform/ondevice/OnDeviceResult.h"
#include "platform/ondevice/PcmBuffer.h"
#include "platform/ondevice/SpeechAnalyzer.h"
#include "platform/ondevice/SpeechTranscriber.h"

// The system's on-device speech recognition: availability, locales, speech assets and the
// analyzer that runs a progressive transcriber. Used on the main thread.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Whether this machine can transcribe on the device at all.
    virtual bool isTranscriberAvailable() const = 0;
    // The transcriber's locales (BCP 47 identifiers), in the engine's order.
    virtual QStringList supportedLocales() const = 0;
    // The supported locale equivalent to `locale` (a BCP 47 identifier), if any.
    virtual std::optional<QString> supportedLocale(const QString &locale) const = 0;
    // A transcriber for one of the supported locales, with progressive results.
    virtual std::shared_ptr<SpeechTranscriber> makeProgressiveTranscriber(const QString &locale) = 0;
    // The download that installs what `transcriber` needs: none (a null pointer) when all is
    // installed already, or an error.
    virtual OnDeviceResult<std::shared_ptr<AssetInstallationRequest>>
    assetInstallationRequest(const std::shared_ptr<SpeechTranscriber> &transcriber) = 0;
    // The format the analyzer would take for `transcriber`, considering `natural`; none when
    // nothing fits.
    virtual std::optional<PcmFormat>
    bestAvailableAudioFormat(const std::shared_ptr<SpeechTranscriber> &transcriber,
                             const PcmFormat &natural) = 0;
    // An analyzer whose only module is `transcriber`.
    virtual std::shared_ptr<SpeechAnalyzer>
    makeAnalyzer(const std::shared_ptr<SpeechTranscriber> &transcriber) = 0;
};
