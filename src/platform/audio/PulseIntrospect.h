#pragma once

#include <QList>
#include <QString>

#include <cstdint>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStatus.h"

class PulseConnection;

// The server queries and commands used by the audio layer, each one bounded call on a
// connected PulseConnection. Call without holding the connection's lock.
namespace PulseIntrospect {

// Sinks with the name of the module that made each one.
AudioResult<QList<AudioDevice>> sinks(PulseConnection &c);
AudioResult<QList<AudioDevice>> sources(PulseConnection &c);
// A device by name; a missing device gives PA_ERR_NOENTITY.
AudioResult<AudioDevice> sinkByName(PulseConnection &c, const QString &name);
AudioResult<AudioDevice> sourceByName(PulseConnection &c, const QString &name);
AudioResult<AudioDefaults> defaults(PulseConnection &c);
AudioStatus setDefaultSink(PulseConnection &c, const QString &name);
AudioStatus setDefaultSource(PulseConnection &c, const QString &name);
AudioResult<uint32_t> loadModule(PulseConnection &c, const QString &module, const QString &arguments);
AudioStatus unloadModule(PulseConnection &c, uint32_t index);
AudioResult<AudioModule> module(PulseConnection &c, uint32_t index);
AudioResult<QList<AudioModule>> modules(PulseConnection &c);
AudioResult<QList<AudioPlaybackStream>> playbackStreams(PulseConnection &c);
// Sets every channel of the source to volume (1.0 = 100 %).
AudioStatus setSourceVolume(PulseConnection &c, const QString &name, double volume);

} // namespace PulseIntrospect
