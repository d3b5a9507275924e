/*
 * Wraps libpulse's introspection calls as blocking functions that return plain values. Each one
 * puts a small call record on its own stack, starts the operation under the connection's lock and
 * waits; the callback fills the record on the event thread and signals. Queries for one item go
 * through the same list machinery as full listings and take the first entry. Since finishLocked()
 * cancels whatever has not ended, no callback can touch a record after its function has returned.
 */
#include "platform/audio/PulseIntrospect.h"

#include <cmath>

#include "platform/audio/PulseConnection.h"

namespace PulseIntrospect {
namespace {

QString text(const char *s) {
    // libpulse leaves missing strings null; they read as empty here.
    return s ? QString::fromUtf8(s) : QString();
}

// What sinks and sources share.
template <typename Info> AudioDevice common(const Info &i, AudioDevice::Kind kind) {
    // Works for both types because their shared fields have the same names. All strings are
    // copied, as libpulse's data is valid only during the callback.
    AudioDevice d;
    d.kind = kind;
    d.index = i.index;
    d.name = text(i.name);
    d.description = text(i.description);
    d.formFactor = text(pa_proplist_gets(i.proplist, PA_PROP_DEVICE_FORM_FACTOR));
    // The name and the description are joined by a blank, so a search for a word finds it in
    // either.
    d.activePort =
        i.active_port ? text(i.active_port->name) + ' ' + text(i.active_port->description) : QString();
    d.driver = text(i.driver);
    d.ownerModule = i.owner_module;
    d.channels = i.sample_spec.channels;
    // The mean over the channels, with 1.0 as normal volume: channels at 65536 and 32768 average
    // 49152, which gives 0.75.
    d.volume = double(pa_cvolume_avg(&i.volume)) / PA_VOLUME_NORM;
    return d;
}

AudioDevice fromInfo(const pa_sink_info &i) {
    AudioDevice d = common(i, AudioDevice::Kind::Sink);
    d.monitorSource = text(i.monitor_source_name);
    return d;
}

AudioDevice fromInfo(const pa_source_info &i) {
    AudioDevice d = common(i, AudioDevice::Kind::Source);
    // The index is valid only for a source that monitors a sink. If the sink's name is missing its
    // number stands in, so monitorOf is still not empty.
    if (i.monitor_of_sink != PA_INVALID_INDEX)
        d.monitorOf =
            i.monitor_of_sink_name ? text(i.monitor_of_sink_name) : QString::number(i.monitor_of_sink);
    return d;
}

AudioModule fromInfo(const pa_module_info &i) {
    return AudioModule{i.index, text(i.name), text(i.argument)};
}

AudioPlaybackStream fromInfo(const pa_sink_input_info &i) {
    return AudioPlaybackStream{i.index, i.sink, i.owner_module};
}

// Collects the entries of a list query; the final call (eol) wakes the waiter.
template <typename Item> struct ListCall {
    // The record runList() shares with onInfo(); both touch it only with the lock held.
    explicit ListCall(PulseConnection *c)
        : connection(c) {}
    PulseConnection *connection;
    QList<Item> items;
    bool failed = false;
};

// Called once per entry with eol 0, then once with a positive eol and no info, so two sinks make
// three calls. A negative eol reports an error and is the last call as well, which is why any
// non-zero value wakes the waiter.
template <typename Item, typename Info> void onInfo(pa_context *, const Info *info, int eol, void *userdata) {
    auto *call = static_cast<ListCall<Item> *>(userdata);
    if (eol < 0)
        call->failed = true;
    else if (info)
        call->items << fromInfo(*info);
    if (eol)
        call->connection->signal();
}

// Runs one list query: start(context, call) returns the operation.
template <typename Item, typename Start>
AudioResult<QList<Item>> runList(PulseConnection &c, const QString &what, Start start) {
    ListCall<Item> call(&c);
    // Held from before the start until the wait, so the answer cannot arrive unnoticed in between;
    // it is released before call is destroyed.
    PulseConnection::Locker lock(c);
    // Tested again under the lock, as the connection may have dropped since the caller looked.
    if (!c.isReadyLocked())
        return c.lastErrorLocked();
    const AudioStatus st = c.finishLocked(start(c.context(), &call), what);
    if (!st.ok())
        return st;
    // An operation also counts as done when the server answered with an error, so the flag has to
    // be checked separately.
    if (call.failed)
        return c.lastErrorLocked();
    return call.items;
}

// Passes a failure on unchanged, and turns an empty list into a "no such entity" error so that
// first() is never called on one.
template <typename Item> AudioResult<Item> single(AudioResult<QList<Item>> r) {
    if (!r)
        return r.status;
    if (r->isEmpty())
        return AudioStatus::fromPulse(PA_ERR_NOENTITY);
    return r->first();
}

// The record of a command. Both defaults mean failure, so an answer that never comes cannot pass
// for success; index is filled only by loadModule().
struct SuccessCall {
    explicit SuccessCall(PulseConnection *c)
        : connection(c) {}
    PulseConnection *connection;
    int success = 0;
    uint32_t index = PA_INVALID_INDEX;
};

void onSuccess(pa_context *, int success, void *userdata) {
    auto *call = static_cast<SuccessCall *>(userdata);
    call->success = success;
    call->connection->signal();
}

// The counterpart of runList() for commands. The caller owns the record, so that loadModule() can
// still read the index from it afterwards.
template <typename Start>
AudioStatus runCommand(PulseConnection &c, const QString &what, SuccessCall &call, Start start) {
    PulseConnection::Locker lock(c);
    if (!c.isReadyLocked())
        return c.lastErrorLocked();
    const AudioStatus st = c.finishLocked(start(c.context()), what);
    if (!st.ok())
        return st;
    // The server answered, but may have refused; the reason is then the context's last error.
    return call.success ? AudioStatus::success() : c.lastErrorLocked();
}

} // namespace

AudioResult<QList<AudioDevice>> sinks(PulseConnection &c) {
    AudioResult<QList<AudioDevice>> list = runList<AudioDevice>(
        c, QStringLiteral("Listing outputs"), [](pa_context *ctx, ListCall<AudioDevice> *call) {
            return pa_context_get_sink_info_list(ctx, &onInfo<AudioDevice, pa_sink_info>, call);
        });
    if (!list)
        return list;
    // A second query, made after runList() has given up the lock. If it fails the whole listing
    // fails, so callers never get sinks whose module names are silently missing.
    const AudioResult<QList<AudioModule>> loaded = modules(c);
    if (!loaded)
        return loaded.status;
    // Matches each sink to its module by index. A sink without an owner, or whose module was
    // unloaded between the two queries, keeps its name field as it was.
    for (AudioDevice &d : *list.value) {
        for (const AudioModule &m : *loaded) {
            if (m.index == d.ownerModule)
                d.ownerModuleName = m.name;
        }
    }
    return list;
}

AudioResult<QList<AudioDevice>> sources(PulseConnection &c) {
    // Unlike sinks(), this makes no module query, so ownerModuleName is not filled in.
    return runList<AudioDevice>(c, QStringLiteral("Listing inputs"), [](pa_context *ctx, ListCall<AudioDevice> *call) {
        return pa_context_get_source_info_list(ctx, &onInfo<AudioDevice, pa_source_info>, call);
    });
}

AudioResult<AudioDevice> sinkByName(PulseConnection &c, const QString &name) {
    // A named variable keeps the bytes alive while the lambda, which holds a reference, runs
    // inside runList().
    const QByteArray n = name.toUtf8();
    return single(runList<AudioDevice>(
        c, QStringLiteral("Looking up an output"), [&n](pa_context *ctx, ListCall<AudioDevice> *call) {
            return pa_context_get_sink_info_by_name(ctx, n.constData(), &onInfo<AudioDevice, pa_sink_info>, call);
        }));
}

AudioResult<AudioDevice> sourceByName(PulseConnection &c, const QString &name) {
    const QByteArray n = name.toUtf8();
    return single(runList<AudioDevice>(
        c, QStringLiteral("Looking up an input"), [&n](pa_context *ctx, ListCall<AudioDevice> *call) {
            return pa_context_get_source_info_by_name(ctx, n.constData(), &onInfo<AudioDevice, pa_source_info>, call);
        }));
}

AudioResult<AudioDefaults> defaults(PulseConnection &c) {
    // The server info comes in a single callback without an end marker, so this query has its own
    // record instead of a ListCall.
    struct Call {
        PulseConnection *connection;
        AudioDefaults defaults;
    } call{&c, {}};
    PulseConnection::Locker lock(c);
    if (!c.isReadyLocked())
        return c.lastErrorLocked();
    const AudioStatus st = c.finishLocked(
        pa_context_get_server_info(
            c.context(),
            [](pa_context *, const pa_server_info *i, void *userdata) {
                // libpulse takes a plain function pointer, so the lambda captures nothing and gets
                // its record through userdata.
                auto *call = static_cast<Call *>(userdata);
                if (i)
                    call->defaults = {text(i->default_sink_name), text(i->default_source_name)};
                call->connection->signal();
            },
            &call),
        QStringLiteral("Reading the default devices"));
    if (!st.ok())
        return st;
    return call.defaults;
}

AudioStatus setDefaultSink(PulseConnection &c, const QString &name) {
    SuccessCall call(&c);
    const QByteArray n = name.toUtf8();
    // Success means that the server acknowledged the change; PulseAudioSystem does the waiting
    // until it is reported as the default.
    return runCommand(c, QStringLiteral("Setting the default output"), call, [&](pa_context *ctx) {
        return pa_context_set_default_sink(ctx, n.constData(), &onSuccess, &call);
    });
}

AudioStatus setDefaultSource(PulseConnection &c, const QString &name) {
    SuccessCall call(&c);
    const QByteArray n = name.toUtf8();
    return runCommand(c, QStringLiteral("Setting the default input"), call, [&](pa_context *ctx) {
        return pa_context_set_default_source(ctx, n.constData(), &onSuccess, &call);
    });
}

AudioResult<uint32_t> loadModule(PulseConnection &c, const QString &module, const QString &arguments) {
    SuccessCall call(&c);
    const QByteArray m = module.toUtf8(), a = arguments.toUtf8();
    const AudioStatus st =
        runCommand(c, QStringLiteral("Loading %1").arg(module), call, [&](pa_context *ctx) {
            return pa_context_load_module(
                ctx, m.constData(), a.constData(),
                [](pa_context *, uint32_t index, void *userdata) {
                    auto *call = static_cast<SuccessCall *>(userdata);
                    call->index = index;
                    // A failed load arrives as an invalid index. Translating it into the success
                    // flag lets runCommand() treat it like any other refusal.
                    call->success = index != PA_INVALID_INDEX;
                    call->connection->signal();
                },
                &call);
        });
    if (!st.ok())
        return st;
    return call.index;
}

AudioStatus unloadModule(PulseConnection &c, uint32_t index) {
    SuccessCall call(&c);
    return runCommand(c, QStringLiteral("Unloading a module"), call, [&](pa_context *ctx) {
        return pa_context_unload_module(ctx, index, &onSuccess, &call);
    });
}

AudioResult<AudioModule> module(PulseConnection &c, uint32_t index) {
    // One module arrives through the same callback as a listing: one entry, then the end marker.
    return single(runList<AudioModule>(
        c, QStringLiteral("Reading a module"), [index](pa_context *ctx, ListCall<AudioModule> *call) {
            return pa_context_get_module_info(ctx, index, &onInfo<AudioModule, pa_module_info>, call);
        }));
}

AudioResult<QList<AudioModule>> modules(PulseConnection &c) {
    return runList<AudioModule>(c, QStringLiteral("Listing modules"), [](pa_context *ctx, ListCall<AudioModule> *call) {
        return pa_context_get_module_info_list(ctx, &onInfo<AudioModule, pa_module_info>, call);
    });
}

AudioResult<QList<AudioPlaybackStream>> playbackStreams(PulseConnection &c) {
    // What libpulse calls sink inputs are the streams being played to sinks.
    return runList<AudioPlaybackStream>(
        c, QStringLiteral("Listing playback streams"), [](pa_context *ctx, ListCall<AudioPlaybackStream> *call) {
            return pa_context_get_sink_input_info_list(ctx, &onInfo<AudioPlaybackStream, pa_sink_input_info>, call);
        });
}

AudioStatus setSourceVolume(PulseConnection &c, const QString &name, double volume) {
    // The volume needs one value per channel, so the source is looked up first. The lock is free
    // between the two steps; should the source vanish meanwhile, the command below reports it.
    const AudioResult<AudioDevice> source = sourceByName(c, name);
    if (!source)
        return source.status;
    pa_cvolume v;
    // Infinity and NaN become normal volume; the rest is limited to 0 to 1.5. A request for 2.0 is
    // set as 1.5, or 98304 in the server's units.
    const double clamped = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.5) : 1.0;
    // At least one channel, as libpulse does not accept a volume with none.
    pa_cvolume_set(&v, std::max(1, source->channels), pa_volume_t(std::lround(clamped * PA_VOLUME_NORM)));
    SuccessCall call(&c);
    const QByteArray n = name.toUtf8();
    return runCommand(c, QStringLiteral("Setting the input volume"), call, [&](pa_context *ctx) {
        return pa_context_set_source_volume_by_name(ctx, n.constData(), &v, &onSuccess, &call);
    });
}

} // namespace PulseIntrospect
