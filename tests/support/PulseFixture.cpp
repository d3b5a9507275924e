/*
 * Drives the sound server through the pactl command, one process per call, to load modules, look
 * up devices and set defaults. The constructor notes the current defaults and loadModule() records
 * each index it gets, which is what cleanup() works from. Lookups parse pactl's JSON afresh each
 * time, so they show the server's present state. tone() makes sample data without the server.
 */
#include "support/PulseFixture.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>

#include <cmath>

#include "support/TestHelpers.h"

PulseFixture::PulseFixture()
    : originalSink_(defaultSink())
    , originalSource_(defaultSource()) {}

bool PulseFixture::haveTestServer() {
    return qEnvironmentVariable("PULSE_SERVER").contains(QLatin1String("velqo-test"));
}

// Returns standard output even when the command failed, so callers that care must look at ok. A
// command that fails to start, crashes, exits non-zero or takes over ten seconds counts as failed.
QString PulseFixture::pactl(const QStringList &args, bool *ok) {
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    const bool finished = p.waitForFinished(10000);
    const bool succeeded = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = succeeded;
    // PipeWire's session manager takes a new default a moment after pactl returns; the test
    // goes on once the server reports it, as it does at once on PulseAudio.
    if (succeeded && args.size() == 2 && args.at(0).startsWith(QLatin1String("set-default-"))) {
        // set-default-sink becomes get-default-sink, for example. That inner call has a single
        // argument, so it does not wait in turn.
        const QString get = QString(args.at(0)).replace(QLatin1String("set-"), QLatin1String("get-"));
        TestHelpers::waitUntil([&] { return pactl({get}).trimmed() == args.at(1); });
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Output that is not a JSON array, such as that of a failed call, gives an empty array.
QJsonArray PulseFixture::list(const QString &what) {
    return QJsonDocument::fromJson(pactl({"-f", "json", "list", what}).toUtf8()).array();
}

// UINT32_MAX means the load failed, and nothing is recorded for cleanup() then.
uint32_t PulseFixture::loadModule(const QString &module, const QStringList &args) {
    bool ok = false;
    const QString out = pactl(QStringList{"load-module", module} + args, &ok);
    if (!ok)
        return UINT32_MAX;
    const uint32_t index = out.trimmed().toUInt();
    loaded_ << index;
    return index;
}

// The single quotes inside the double quotes keep a description with spaces in one piece, so the
// description itself must hold no quotes.
uint32_t PulseFixture::loadNullSink(const QString &name, const QString &description) {
    return loadModule("module-null-sink",
                      {"sink_name=" + name, "sink_properties=\"device.description='" + description + "'\"",
                       "rate=48000", "channels=2"});
}

// The master source must exist before this call; with the default, a sink named spk has to be
// loaded first.
uint32_t PulseFixture::loadInput(const QString &name, const QString &description, const QString &formFactor,
                                 const QString &master) {
    QString properties = "device.description='" + description + "'";
    if (!formFactor.isEmpty())
        properties += " device.form_factor=" + formFactor;
    return loadModule("module-remap-source", {"master=" + master, "source_name=" + name,
                                              "source_properties=\"" + properties + "\""});
}

// The index stays in loaded_, so cleanup() asks for it once more and ignores the failure.
bool PulseFixture::unload(uint32_t module) {
    bool ok = false;
    pactl({"unload-module", QString::number(module)}, &ok);
    return ok;
}

void PulseFixture::cleanup() {
    // Left by the code under test: the aggregate, and the loopback of scripts/install-loopback.
    for (const QString &leftover : {QStringLiteral("VQ-Multi-Output_UID"), QStringLiteral("velqo_output")}) {
        if (auto s = sink(leftover))
            unload(uint32_t(s->value("owner_module").toInt()));
    }
    // Last loaded goes first, so a remapped input is unloaded before the sink whose monitor it
    // records.
    while (!loaded_.isEmpty())
        unload(loaded_.takeLast());
    pactl({"set-default-sink", originalSink_});
    pactl({"set-default-source", originalSource_});
}

namespace {
std::optional<QJsonObject> named(const QString &what, const QString &name) {
    for (const QJsonValue &v : PulseFixture::list(what)) {
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    }
    return std::nullopt;
}
} // namespace

std::optional<QJsonObject> PulseFixture::sink(const QString &name) {
    return named("sinks", name);
}
std::optional<QJsonObject> PulseFixture::source(const QString &name) {
    return named("sources", name);
}

// Finds the module through the sink's owner_module, then matches it against the tab-separated
// short list: index, module name, arguments.
QString PulseFixture::sinkModuleArguments(const QString &name) {
    const auto s = sink(name);
    if (!s)
        return {};
    const QString module = s->value("owner_module").toVariant().toString();
    for (const QString &line : pactl({"list", "short", "modules"}).split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 3 && fields.at(0) == module)
            return fields.at(2);
    }
    return {};
}

// Each frame repeats one sample on every channel. 20 ms at 16000 Hz is 320 frames, or 640 bytes in
// mono; an amplitude of 0.5 peaks near 16384.
QByteArray PulseFixture::tone(double hz, int ms, int rate, int channels, double amplitude) {
    const int frames = rate * ms / 1000;
    QByteArray out(qsizetype(frames) * channels * 2, '\0');
    for (int i = 0; i < frames; ++i) {
        const auto s = qint16(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            qToLittleEndian<qint16>(s, out.data() + (qsizetype(i) * channels + c) * 2);
    }
    return out;
}

bool PulseFixture::installLoopback() {
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/scripts/install-loopback")});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}
