#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/CombineSinkComposition.h"

// The audio route of the speech and meeting pages. For system audio the sound output must also
// be an input: the loopback output "velqoOutput 2ch" (a null sink, see scripts/install-loopback)
// is recorded through its monitor, and the aggregate "VQ Multi-Output" (a combined output over
// the loopback and the device the user hears) becomes the default output so the user still
// hears everything. Ending a route returns to the microphone and removes the aggregate; a
// meeting puts back the defaults it found. Main thread; failures are logged and returned as
// false or absent, with the reason kept in lastError().
class VQAudioDeviceManager {
public:
    static inline const QString kLoopbackName = QStringLiteral("velqoOutput 2ch");
    static inline const QString kMultiOutputName = QStringLiteral("VQ Multi-Output");
    static inline const QString kMultiOutputUID = QStringLiteral("VQ-Multi-Output_UID");

    struct SystemAudioRoute {
        AudioDevice virtualInput; // the loopback output
        QString virtualUID;
        QString playbackUID;     // the output the user hears
        AudioDevice multiOutput; // the aggregate
        bool wasCreated = false; // this route created the aggregate
    };
    struct MultiOutput {
        std::optional<AudioDevice> device;
        bool created = false;
    };

    static VQAudioDeviceManager &shared();
    explicit VQAudioDeviceManager(std::shared_ptr<AudioSystem> system);

    // The speech pages' route: true before recording (system audio, or the microphone when the
    // user chose it), false after.
    bool toSettingAudio(bool on);
    // The meeting's route: (microphone UID, loopback UID), or absent.
    std::optional<std::pair<QString, QString>> prepareMeetingAudioRoute();
    void restoreMeetingAudioRoute();
    bool switchToMicrophone();
    // The default input when it is a real input; else the first input that says it is a
    // microphone (form factor, port or name). Never a monitor of an output.
    std::optional<AudioDevice> findMicrophone();
    std::optional<SystemAudioRoute> makeSystemAudioRoute();
    bool applySystemAudioRoute(const SystemAudioRoute &route, const std::optional<AudioDevice> &input);
    MultiOutput ensureMultiOutputDevice(const QString &loopbackUID, const QString &playbackUID,
                                        uint32_t currentDefaultOutput);

    bool hasPreparedLegacyRoute() const { return hasPreparedLegacyRoute_; }
    std::optional<QString> meetingOriginalOutputUID() const { return meetingOriginalOutputUID_; }
    std::optional<QString> meetingOriginalInputUID() const { return meetingOriginalInputUID_; }
    // Why the last route operation failed (empty after a success).
    QString lastError() const { return lastError_; }
    // Where toSettingAudio reads whether the user chose the microphone as the audio source.
    void setMicRelaySource(std::function<bool()> source) { micRelay_ = std::move(source); }
    AudioSystem &audioSystem() { return *system_; }

    // Whether an input says it is a microphone (the rule of findMicrophone after the default).
    static bool saysMicrophone(const AudioDevice &source);

private:
    void fail(const QString &message, const AudioStatus &reason = {});
    std::optional<AudioDevice> findMicrophone(AudioStatus *why);
    std::optional<QString> playbackUIDFor(const AudioDevice &defaultOutput, const QString &loopbackUID,
                                          const QList<AudioDevice> &sinks);
    std::optional<CombineSinkComposition> compositionOf(const AudioDevice &sink);
    std::optional<AudioDevice> existingMultiOutput();
    AudioStatus loadMultiOutput(const CombineSinkComposition &composition);
    void destroyMultiOutput(const AudioDevice &aggregate);

    std::shared_ptr<AudioSystem> system_;
    std::function<bool()> micRelay_;
    bool hasPreparedLegacyRoute_ = false;
    std::optional<QString> meetingOriginalOutputUID_;
    std::optional<QString> meetingOriginalInputUID_;
    QString lastError_;
    QObject pending_; // delayed work of this manager goes with it
};
