#pragma once

#include <QString>

#include <cstdint>

// One sink (output) or source (input) of the sound server. Its name is its stable UID.
struct AudioDevice {
    enum class Kind { Sink, Source };

    Kind kind = Kind::Sink;
    uint32_t index = UINT32_MAX; // the server's id, valid while the device exists
    QString name;                // the UID
    QString description;         // what the user sees
    QString formFactor;          // device.form_factor ("microphone", "headset", …), may be empty
    QString activePort;          // name and description of the active port, may be empty
    QString driver;              // e.g. "module-combine-sink.c"; "PipeWire" for every device there
    uint32_t ownerModule = UINT32_MAX;
    QString ownerModuleName; // the module that made the device, e.g. "module-null-sink"; may be empty
    int channels = 0;
    double volume = 0;     // average volume, 1.0 = 100 %
    QString monitorSource; // sinks: the source that records what the sink plays
    QString monitorOf;     // sources: the sink this source monitors; empty for real inputs

    bool isSink() const { return kind == Kind::Sink; }
    bool isMonitor() const { return kind == Kind::Source && !monitorOf.isEmpty(); }
    // A sink that plays into several others: the aggregate class. Known by the module that made
    // it, which both servers report (the driver name differs between them).
    bool isCombineSink() const { return isSink() && ownerModuleName == QLatin1String("module-combine-sink"); }
    // The source to record when this device is used as an input: a sink records through its monitor.
    QString inputName() const { return isSink() ? monitorSource : name; }
};

// A loaded module of the sound server.
struct AudioModule {
    uint32_t index = UINT32_MAX;
    QString name;      // e.g. "module-combine-sink"
    QString arguments; // as given when it was loaded
};

// A stream playing into a sink (a sink input), and the module that owns it, if any.
struct AudioPlaybackStream {
    uint32_t index = UINT32_MAX;
    uint32_t sink = UINT32_MAX; // the sink's index
    uint32_t ownerModule = UINT32_MAX;
};

// The server's current default output and input (names; empty when there is none).
struct AudioDefaults {
    QString sink;
    QString source;
};
