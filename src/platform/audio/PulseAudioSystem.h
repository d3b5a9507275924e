#pragma once

#include <memory>
#include <utility>

#include "platform/audio/AudioSystem.h"

class PulseConnection;

// AudioSystem on the PulseAudio server (or PipeWire's pulse server) named by the environment.
// Connects on first use and again after the connection was lost; a server that cannot be
// reached makes every call fail at once with the reason, logged once per outage.
class PulseAudioSystem : public AudioSystem {
public:
    PulseAudioSystem();
    ~PulseAudioSystem() override;

    // The process-wide instance.
    static std::shared_ptr<PulseAudioSystem> shared();

    AudioResult<QList<AudioDevice>> sinks() override;
    AudioResult<QList<AudioDevice>> sources() override;
    AudioResult<AudioDefaults> defaults() override;
    AudioStatus setDefaultSink(const QString &name) override;
    AudioStatus setDefaultSource(const QString &name) override;
    AudioResult<uint32_t> loadModule(const QString &module, const QString &arguments) override;
    AudioStatus unloadModule(uint32_t index) override;
    AudioResult<AudioModule> module(uint32_t index) override;
    AudioResult<QList<AudioPlaybackStream>> playbackStreams() override;
    AudioStatus setSourceVolume(const QString &name, double volume) override;

    // Connects when needed; the reason when the server cannot be reached.
    AudioStatus connection();

private:
    template <typename Query>
    auto withConnection(Query query) -> decltype(query(std::declval<PulseConnection &>()));

    std::unique_ptr<PulseConnection> connection_;
    bool reportedOutage_ = false;
};
