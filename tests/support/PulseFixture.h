#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Devices made for one test in the private sound server that scripts/test starts, checked
// with pactl (independently of the code under test) and removed again by cleanup().
class PulseFixture {
public:
    PulseFixture();
    ~PulseFixture() { cleanup(); }

    // True when PULSE_SERVER names the private server; tests never touch a desktop's own.
    static bool haveTestServer();
    // Loads the loopback device the way an installation does (scripts/install-loopback).
    static bool installLoopback();
    static QString pactl(const QStringList &args, bool *ok = nullptr);
    static QJsonArray list(const QString &what); // pactl -f json list <what>

    uint32_t loadModule(const QString &module, const QStringList &args);
    uint32_t loadNullSink(const QString &name, const QString &description);
    // A real input (not a monitor) with a form factor, recording what `master` records.
    uint32_t loadInput(const QString &name, const QString &description, const QString &formFactor,
                       const QString &master = QStringLiteral("spk.monitor"));
    static bool unload(uint32_t module);
    // Unloads what this fixture loaded and any aggregate left, and puts the defaults back.
    void cleanup();

    static QString defaultSink() { return pactl({"get-default-sink"}).trimmed(); }
    static QString defaultSource() { return pactl({"get-default-source"}).trimmed(); }
    static std::optional<QJsonObject> sink(const QString &name);
    static std::optional<QJsonObject> source(const QString &name);
    // The module arguments behind a sink (empty when there is no such sink).
    static QString sinkModuleArguments(const QString &name);

    // Signed 16-bit little-endian samples of a sine tone.
    static QByteArray tone(double hz, int ms, int rate = 16000, int channels = 1, double amplitude = 0.5);

private:
    QList<uint32_t> loaded_;
    QString originalSink_;
    QString originalSource_;
};
