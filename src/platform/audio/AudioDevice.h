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
    QString driver;              // e.g. "module-combine-sink.c"
    uint32_t ownerModule = UINT32_MAX;
    int channels = 0;
    double volume = 0;     // average volume, 1.0 = 100 %
    QString monitorSource; // sinks: the source that records what the sink plays
    QString monitorOf;     // sources: the sink this source monitors; empty for real inputs

    bool isSink() const { return kind == Kind::Sink; }
    bool isMonitor() const { return kind == Kind::Source && !monitorOf.isEmpty(); }
    // A sink that plays into several others (module-combine-sink): the aggregate class.
    bool isCombineSink() const { return isSink() && driver.startsWith(QLatin1String("module-combine-sink")); }
    // The source to record when this device is used as an input: a sink records through its monitor.
    QString inputName() const { return isSink() ? monitorSource : name; }
};

// The server's current default output and input (names; empty when there is none).
struct AudioDefaults {
    QString sink;
    QString source;
};
