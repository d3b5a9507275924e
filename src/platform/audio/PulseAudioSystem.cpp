/*
 * Keeps one lazily opened server connection and runs every device query and command through it.
 * Each call first makes sure the connection is ready, replacing a lost one, and then hands it to
 * the matching PulseIntrospect function, which does its own locking. Changing a default device
 * takes one more step: it blocks until the server reports the new default or a time limit passes.
 */
#include "platform/audio/PulseAudioSystem.h"

#include <QDeadlineTimer>
#include <QThread>

#include "platform/log/LogPrint.h"
#include "platform/audio/PulseConnection.h"
#include "platform/audio/PulseIntrospect.h"

// Defined here because the header only declares PulseConnection, and unique_ptr needs the full
// type to destroy it.
PulseAudioSystem::PulseAudioSystem() = default;
PulseAudioSystem::~PulseAudioSystem() = default;

std::shared_ptr<PulseAudioSystem> PulseAudioSystem::shared() {
    // Initialised once even if several threads arrive together; the static reference keeps the
    // instance until the process exits.
    static const std::shared_ptr<PulseAudioSystem> instance = std::make_shared<PulseAudioSystem>();
    return instance;
}

AudioStatus PulseAudioSystem::connection() {
    if (connection_ && connection_->isReady())
        return AudioStatus::success();
    // A lost connection is replaced, not reconnected, since PulseConnection::connect() only starts
    // a context that has never been connected. Assigning the new one destroys the old.
    connection_ = std::make_unique<PulseConnection>(QStringLiteral("velqo-devices"));
    const AudioStatus st = connection_->connect();
    if (!st.ok()) {
        connection_.reset();
        // Set by the first failure and cleared by the next success: five failing calls in a row
        // write one log line, yet each tries again and returns the reason.
        if (!reportedOutage_)
            logPrint(QStringLiteral("PulseAudio: %1").arg(st.description));
        reportedOutage_ = true;
        return st;
    }
    reportedOutage_ = false;
    return st;
}

// Runs one query on a live connection, connecting first when needed.
template <typename Query>
auto PulseAudioSystem::withConnection(Query query) -> decltype(query(std::declval<PulseConnection &>())) {
    // A connection failure is returned as the query's own result type, so callers see it just like
    // a failed query.
    const AudioStatus st = connection();
    if (!st.ok())
        return st;
    return query(*connection_);
}

AudioResult<QList<AudioDevice>> PulseAudioSystem::sinks() {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::sinks(c); });
}

AudioResult<QList<AudioDevice>> PulseAudioSystem::sources() {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::sources(c); });
}

AudioResult<AudioDefaults> PulseAudioSystem::defaults() {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::defaults(c); });
}

namespace {
// PulseAudio reports a new default as soon as it acknowledges setting it; PipeWire's pulse
// server acknowledges at once but reports the new default only once its session manager has
// chosen it. Waits, bounded, until the server reports what was set, so that every caller sees
// one behaviour; a default the server has not taken by then is left to it.
constexpr int kDefaultSettleMs = 1000;

template <typename Reported> void awaitDefault(PulseConnection &c, const QString &name, Reported reported) {
    // The limit is tested between queries, so one already running may end after it.
    QDeadlineTimer settled(kDefaultSettleMs);
    while (!settled.hasExpired()) {
        const AudioResult<AudioDefaults> now = PulseIntrospect::defaults(c);
        // A failed query ends the wait too, as asking again would hardly tell more.
        if (!now || reported(*now) == name)
            return;
        // Spaces out the polling; at 5 ms a round, the limit allows at most about 200 queries.
        QThread::msleep(5);
    }
}
} // namespace

AudioStatus PulseAudioSystem::setDefaultSink(const QString &name) {
    return withConnection([&](PulseConnection &c) {
        // Only an accepted change is waited for, and the status returned is that of the change,
        // not of the wait.
        const AudioStatus st = PulseIntrospect::setDefaultSink(c, name);
        if (st.ok())
            awaitDefault(c, name, [](const AudioDefaults &d) { return d.sink; });
        return st;
    });
}

AudioStatus PulseAudioSystem::setDefaultSource(const QString &name) {
    return withConnection([&](PulseConnection &c) {
        const AudioStatus st = PulseIntrospect::setDefaultSource(c, name);
        if (st.ok())
            awaitDefault(c, name, [](const AudioDefaults &d) { return d.source; });
        return st;
    });
}

AudioResult<uint32_t> PulseAudioSystem::loadModule(const QString &module, const QString &arguments) {
    // The index this yields is what unloadModule() and module() take.
    return withConnection(
        [&](PulseConnection &c) { return PulseIntrospect::loadModule(c, module, arguments); });
}

AudioStatus PulseAudioSystem::unloadModule(uint32_t index) {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::unloadModule(c, index); });
}

AudioResult<AudioModule> PulseAudioSystem::module(uint32_t index) {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::module(c, index); });
}

AudioResult<QList<AudioPlaybackStream>> PulseAudioSystem::playbackStreams() {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::playbackStreams(c); });
}

AudioStatus PulseAudioSystem::setSourceVolume(const QString &name, double volume) {
    return withConnection(
        [&](PulseConnection &c) { return PulseIntrospect::setSourceVolume(c, name, volume); });
}
