#include "platform/audio/PulseAudioSystem.h"

#include "platform/audio/PulseConnection.h"
#include "platform/audio/PulseIntrospect.h"
#include "platform/log/LogPrint.h"

PulseAudioSystem::PulseAudioSystem() = default;
PulseAudioSystem::~PulseAudioSystem() = default;

std::shared_ptr<PulseAudioSystem> PulseAudioSystem::shared() {
    static const std::shared_ptr<PulseAudioSystem> instance = std::make_shared<PulseAudioSystem>();
    return instance;
}

AudioStatus PulseAudioSystem::connection() {
    if (connection_ && connection_->isReady())
        return AudioStatus::success();
    connection_ = std::make_unique<PulseConnection>(QStringLiteral("velqo-devices"));
    const AudioStatus st = connection_->connect();
    if (!st.ok()) {
        connection_.reset();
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

AudioStatus PulseAudioSystem::setDefaultSink(const QString &name) {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::setDefaultSink(c, name); });
}

AudioStatus PulseAudioSystem::setDefaultSource(const QString &name) {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::setDefaultSource(c, name); });
}

AudioResult<uint32_t> PulseAudioSystem::loadModule(const QString &module, const QString &arguments) {
    return withConnection(
        [&](PulseConnection &c) { return PulseIntrospect::loadModule(c, module, arguments); });
}

AudioStatus PulseAudioSystem::unloadModule(uint32_t index) {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::unloadModule(c, index); });
}

AudioResult<QString> PulseAudioSystem::moduleArguments(uint32_t index) {
    return withConnection([&](PulseConnection &c) { return PulseIntrospect::moduleArguments(c, index); });
}

AudioStatus PulseAudioSystem::setSourceVolume(const QString &name, double volume) {
    return withConnection(
        [&](PulseConnection &c) { return PulseIntrospect::setSourceVolume(c, name, volume); });
}
