#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStatus.h"

// The device side of the sound server: outputs (sinks) and inputs (sources) with their names
// (UIDs), the default devices, and the modules that make virtual devices. Every call is bounded
// in time and reports failure as a value. Main thread.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual AudioResult<QList<AudioDevice>> sinks() = 0;
    virtual AudioResult<QList<AudioDevice>> sources() = 0;
    virtual AudioResult<AudioDefaults> defaults() = 0;
    virtual AudioStatus setDefaultSink(const QString &name) = 0;
    virtual AudioStatus setDefaultSource(const QString &name) = 0;
    virtual AudioResult<uint32_t> loadModule(const QString &module, const QString &arguments) = 0;
    virtual AudioStatus unloadModule(uint32_t index) = 0;
    virtual AudioResult<AudioModule> module(uint32_t index) = 0;
    // Every stream playing into a sink (sink inputs), e.g. those of a combined output.
    virtual AudioResult<QList<AudioPlaybackStream>> playbackStreams() = 0;
    virtual AudioStatus setSourceVolume(const QString &name, double volume) = 0;

    // Lookups over the current lists (absent when missing or unreadable).
    std::optional<AudioDevice> sinkNamed(const QString &name);
    std::optional<AudioDevice> sinkAt(uint32_t index);
    std::optional<AudioDevice> sourceNamed(const QString &name);
    // The first sink whose description is exactly description.
    std::optional<AudioDevice> sinkDescribed(const QString &description);
    // A sink or source of that name.
    std::optional<AudioDevice> deviceNamed(const QString &name);
};
