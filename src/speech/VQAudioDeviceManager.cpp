/*
 * Switches the sound server's default devices between a plain microphone and a route that captures
 * system sound. That route plays into an aggregate, a combine sink feeding a loopback and the real
 * output, so the user keeps hearing what is captured. makeSystemAudioRoute() finds or loads the
 * aggregate and applySystemAudioRoute() makes it the default, undoing its own changes on failure.
 * The changes apply to the whole sound server, so toSettingAudio(false) and
 * restoreMeetingAudioRoute() must follow a successful preparation.
 */
#include "speech/VQAudioDeviceManager.h"

#include <QDeadlineTimer>
#include <QThread>

#include "platform/log/LogPrint.h"
#include "core/TranslateOptions.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/dispatch/MainQueue.h"

namespace {
const QString kCombineModule = QStringLiteral("module-combine-sink");
// The longest loadMultiOutput() waits for a new aggregate to show its outputs.
constexpr int kDeviceSettleMs = 2000;
const QString kNoRouteDevice = QStringLiteral("❌ 未找到可用于系统声音识别的虚拟声卡或播放设备");

// Asked on each toSettingAudio(true), so a changed option counts from the next call.
bool userChoseMicrophone() {
    return TranslateOptions::shared().isMicRelay();
}
} // namespace

VQAudioDeviceManager &VQAudioDeviceManager::shared() {
    static VQAudioDeviceManager instance(PulseAudioSystem::shared());
    return instance;
}

VQAudioDeviceManager::VQAudioDeviceManager(std::shared_ptr<AudioSystem> system)
    : system_(std::move(system))
    , micRelay_(&userChoseMicrophone) {}

void VQAudioDeviceManager::fail(const QString &message, const AudioStatus &reason) {
    // A reason that is ok() adds nothing; otherwise its description follows the message in
    // brackets.
    lastError_ = reason.ok() ? message : QStringLiteral("%1（%2）").arg(message, reason.description);
    logPrint(lastError_);
}

bool VQAudioDeviceManager::toSettingAudio(bool on) {
    lastError_.clear();
    if (!on) {
        // Switching off without a prepared route changes nothing, which leaves the user's own
        // devices alone.
        if (!hasPreparedLegacyRoute_)
            return true;
        hasPreparedLegacyRoute_ = false;
        return switchToMicrophone();
    }
    if (micRelay_ && micRelay_()) {
        if (!switchToMicrophone())
            return false;
    } else {
        const std::optional<SystemAudioRoute> route = makeSystemAudioRoute();
        if (!route || !applySystemAudioRoute(*route, route->virtualInput))
            return false;
    }
    // Set only after full success, so a failed switch-on leaves this flag as it was.
    hasPreparedLegacyRoute_ = true;
    return true;
}

bool VQAudioDeviceManager::saysMicrophone(const AudioDevice &source) {
    // A monitor replays what a sink plays. It is ruled out first because its description may still
    // contain a word that matches below.
    if (source.isMonitor())
        return false;
    static const QStringList kFormFactors{QStringLiteral("microphone"), QStringLiteral("headset"),
                                          QStringLiteral("webcam")};
    if (kFormFactors.contains(source.formFactor))
        return true;
    // The port and description are the fallback when the form factor tells nothing; they are
    // lower-cased, so "Internal Mic" matches "mic".
    for (const QString &text : {source.activePort.toLower(), source.description.toLower()}) {
        if (text.contains(QLatin1String("mic")) || text.contains(QStringLiteral("麦克风")))
            return true;
    }
    return false;
}

std::optional<AudioDevice> VQAudioDeviceManager::findMicrophone() {
    return findMicrophone(nullptr);
}

std::optional<AudioDevice> VQAudioDeviceManager::findMicrophone(AudioStatus *why) {
    const AudioResult<QList<AudioDevice>> sources = system_->sources();
    if (!sources) {
        // Filled only when the list can't be read. If no source qualifies it stays untouched, so
        // the caller can tell a server error from a missing microphone.
        if (why)
            *why = sources.status;
        return std::nullopt;
    }
    // The user's default source wins even if nothing marks it as a microphone. When the defaults
    // can't be read the search simply goes on to the next step.
    if (const AudioResult<AudioDefaults> defaults = system_->defaults()) {
        for (const AudioDevice &s : *sources) {
            if (s.name == defaults->source && !s.isMonitor())
                return s;
        }
    }
    for (const AudioDevice &s : *sources) {
        if (saysMicrophone(s))
            return s;
    }
    return std::nullopt;
}

void VQAudioDeviceManager::destroyMultiOutput(const AudioDevice &aggregate) {
    // Removing the default output lets the server pick any other one, perhaps the silent
    // loopback: hand the default to the real output the aggregate plays into first.
    const AudioResult<AudioDefaults> defaults = system_->defaults();
    if (defaults && defaults->sink == aggregate.name) {
        if (const auto composition = compositionOf(aggregate)) {
            for (const QString &output : composition->outputs) {
                const std::optional<AudioDevice> sink = system_->sinkNamed(output);
                // With outputs loopback and speakers this picks the speakers. If no output
                // qualifies, the default is left for the server to choose.
                if (sink && !sink->isCombineSink() && sink->description != kLoopbackName) {
                    system_->setDefaultSink(sink->name);
                    break;
                }
            }
        }
    }
    // The sink belongs to its module, so unloading the module is what removes it.
    system_->unloadModule(aggregate.ownerModule);
}

std::optional<AudioDevice> VQAudioDeviceManager::existingMultiOutput() {
    std::optional<AudioDevice> sink = system_->sinkNamed(kMultiOutputUID);
    // The name alone is not enough: callers unload what this returns, so it must really be a
    // combine sink.
    if (sink && sink->isCombineSink())
        return sink;
    return std::nullopt;
}

bool VQAudioDeviceManager::switchToMicrophone() {
    // Done before the search for a microphone, so the aggregate is gone even when this method then
    // returns false.
    if (const std::optional<AudioDevice> aggregate = existingMultiOutput())
        destroyMultiOutput(*aggregate);
    AudioStatus why;
    const std::optional<AudioDevice> mic = findMicrophone(&why);
    if (!mic) {
        fail(QStringLiteral("❌ 未找到麦克风设备"), why);
        return false;
    }
    const AudioStatus st = system_->setDefaultSource(mic->name);
    if (!st.ok()) {
        fail(QStringLiteral("❌ 设置麦克风输入失败：") + st.description);
        return false;
    }
    logPrint(QStringLiteral("✅ 切换到麦克风输入：") + mic->description);
    // Runs half a second after the switch and holds its own copies of the system pointer and the
    // name, not this object. Its outcome is only logged; the method has already returned true.
    mainQueue().after(500, &pending_, [system = system_, name = mic->name] {
        if (system->setSourceVolume(name, 1.0).ok())
            logPrint(QStringLiteral("🎚️ 已将麦克风输入音量设置为最大"));
        else
            logPrint(QStringLiteral("⚠️ 该麦克风不支持输入音量调节"));
    });
    return true;
}

// An absent value means that the sink is no combine sink or its state can't be read, which differs
// from a composition with no outputs.
std::optional<CombineSinkComposition> VQAudioDeviceManager::compositionOf(const AudioDevice &sink) {
    if (!sink.isCombineSink())
        return std::nullopt;
    const AudioResult<AudioModule> module = system_->module(sink.ownerModule);
    const AudioResult<QList<AudioPlaybackStream>> streams = system_->playbackStreams();
    const AudioResult<QList<AudioDevice>> sinks = system_->sinks();
    // All three readings are needed: with one missing, an output could look absent when it was
    // merely not seen.
    if (!module || module->name != kCombineModule || !streams || !sinks)
        return std::nullopt;
    // The arguments say what was asked for and whether drift correction was turned off; the
    // outputs are those the module's own streams really play into (an output named in the
    // arguments that went away, or never came, is not one). Kept in the arguments' order.
    CombineSinkComposition composition = CombineSinkComposition::fromModuleArguments(module->arguments);
    QStringList playedInto;
    for (const AudioPlaybackStream &stream : *streams) {
        if (stream.ownerModule != module->index)
            continue;
        // A stream gives its sink by index while compositions use names, so each index is looked
        // up in the sink list.
        for (const AudioDevice &s : *sinks) {
            if (s.index == stream.sink)
                playedInto << s.name;
        }
    }
    QStringList outputs;
    for (const QString &name : composition.outputs) {
        // Taking the name out leaves only unrequested sinks in playedInto, and these are added
        // last. Arguments A, B, C with streams into C, A, D give A, C, D.
        if (playedInto.removeOne(name))
            outputs << name;
    }
    composition.outputs = outputs + playedInto;
    return composition;
}

// Finds the sink the user really hears, which the new route must keep playing into. An absent
// value means that the current output can't be built upon.
std::optional<QString> VQAudioDeviceManager::playbackUIDFor(const AudioDevice &defaultOutput,
                                                            const QString &loopbackUID,
                                                            const QList<AudioDevice> &sinks) {
    if (defaultOutput.name == kMultiOutputUID) {
        // An aggregate left as the default output: the user hears its other output.
        const auto composition = compositionOf(defaultOutput);
        // Exactly two outputs, one of them the loopback, leave a single candidate; with three it
        // would be unclear which one is heard.
        if (!composition || composition->outputs.size() != 2 || !composition->outputs.contains(loopbackUID))
            return std::nullopt;
        const QString other = composition->outputs.at(0) != loopbackUID ? composition->outputs.at(0)
                                                                        : composition->outputs.at(1);
        // The other output must still exist and be a plain sink, since an aggregate must not be
        // stacked on another.
        for (const AudioDevice &s : sinks) {
            if (s.name == other && !s.isCombineSink())
                return s.name;
        }
        return std::nullopt;
    }
    // A foreign combine sink is refused, and so is the loopback itself, which would leave the
    // route without an audible output.
    if (defaultOutput.isCombineSink() || defaultOutput.name == loopbackUID)
        return std::nullopt;
    return defaultOutput.name;
}

std::optional<VQAudioDeviceManager::SystemAudioRoute> VQAudioDeviceManager::makeSystemAudioRoute() {
    const AudioResult<QList<AudioDevice>> sinks = system_->sinks();
    const AudioResult<AudioDefaults> defaults = system_->defaults();
    if (!sinks || !defaults) {
        // The sink list is judged first, so its error is reported when both readings failed.
        fail(kNoRouteDevice, sinks ? defaults.status : sinks.status);
        return std::nullopt;
    }
    std::optional<AudioDevice> loopback, output;
    for (const AudioDevice &s : *sinks) {
        // The loopback is recognised by its description and the first match counts; the default
        // output is matched by name.
        if (!loopback && s.description == kLoopbackName)
            loopback = s;
        if (s.name == defaults->sink)
            output = s;
    }
    const std::optional<QString> playback =
        loopback && output ? playbackUIDFor(*output, loopback->name, *sinks) : std::nullopt;
    if (!loopback || !output || !playback) {
        fail(kNoRouteDevice);
        return std::nullopt;
    }
    const MultiOutput multi = ensureMultiOutputDevice(loopback->name, *playback, output->index);
    // ensureMultiOutputDevice() has already recorded the reason; another fail() would overwrite
    // it.
    if (!multi.device)
        return std::nullopt;
    return SystemAudioRoute{*loopback, loopback->name, *playback, *multi.device, multi.created};
}

AudioStatus VQAudioDeviceManager::loadMultiOutput(const CombineSinkComposition &composition) {
    const AudioResult<uint32_t> module =
        system_->loadModule(kCombineModule, composition.moduleArguments(kMultiOutputUID, kMultiOutputName));
    if (!module)
        return module.status;
    // PulseAudio has the sink and its streams in place when the load returns; PipeWire's pulse
    // server adds them as its graph settles. Wait a bounded time until they show; whatever
    // shows then is checked by the caller.
    QDeadlineTimer settled(kDeviceSettleMs);
    while (!settled.hasExpired()) {
        const std::optional<AudioDevice> sink = system_->sinkNamed(kMultiOutputUID);
        // The owner must be the module just loaded, so that a sink of the same name from an
        // earlier load isn't taken for the new one.
        const std::optional<CombineSinkComposition> current =
            sink && sink->ownerModule == *module ? compositionOf(*sink) : std::nullopt;
        // Only the number of outputs is compared here; running out of time also ends in success,
        // as the module itself did load.
        if (current && current->outputs.size() >= composition.outputs.size())
            break;
        // Blocks the calling thread in steps of 10 ms.
        QThread::msleep(10);
    }
    return AudioStatus::success();
}

// Reuses a fitting aggregate, reloads one that differs or creates a missing one, then reads the
// result back before trusting it. The created flag is true only for a new one, as callers may
// unload just that on failure.
VQAudioDeviceManager::MultiOutput
VQAudioDeviceManager::ensureMultiOutputDevice(const QString &loopbackUID, const QString &playbackUID,
                                              uint32_t currentDefaultOutput) {
    // Lists compare in order, loopback first. compositionOf() keeps the order of the module's
    // arguments, so an aggregate loaded from this value compares equal later.
    const CombineSinkComposition wanted{{loopbackUID, playbackUID}, true};
    bool created = false;
    if (const std::optional<AudioDevice> existing = system_->sinkNamed(kMultiOutputUID)) {
        const std::optional<CombineSinkComposition> current = compositionOf(*existing);
        // A sink of this name that can't be read is left in place, as it may not be an aggregate
        // at all.
        if (!current) {
            fail(QStringLiteral("❌ 无法读取已有的 VQ 多输出设备配置"));
            return {};
        }
        const bool matches = current->outputs == wanted.outputs;
        if (matches && current->driftCorrection)
            return {existing, false};
        const bool inUse = existing->index == currentDefaultOutput;
        // Changing the outputs of the sink in use would redirect what the user is hearing, so this
        // is refused. If only drift correction is off, the outputs stay the same and a reload is
        // accepted.
        if (!matches && inUse) {
            fail(QStringLiteral("❌ 正在使用的 VQ 多输出设备配置与当前路由不匹配"));
            return {};
        }
        // A loaded module cannot change: the aggregate is loaded anew with the same UID.
        CombineSinkComposition next = matches ? *current : wanted;
        next.driftCorrection = true;
        // The old module must go first because the new sink takes the same name.
        AudioStatus st = system_->unloadModule(existing->ownerModule);
        if (st.ok())
            st = loadMultiOutput(next);
        // Unloading the default sink made the server choose another, so the reloaded one is made
        // the default again.
        if (st.ok() && inUse)
            st = system_->setDefaultSink(kMultiOutputUID);
        if (!st.ok()) {
            fail(QStringLiteral("❌ 更新 VQ 多输出设备失败，Core Audio 状态码：%1").arg(st.code));
            return {};
        }
    } else {
        const AudioStatus st = loadMultiOutput(wanted);
        if (!st.ok()) {
            fail(QStringLiteral("❌ 创建 VQ 多输出设备失败，Core Audio 状态码：%1").arg(st.code));
            return {};
        }
        created = true;
    }

    const std::optional<AudioDevice> device = system_->sinkNamed(kMultiOutputUID);
    const std::optional<CombineSinkComposition> written = device ? compositionOf(*device) : std::nullopt;
    // The device is read back because a successful load doesn't prove that both outputs are
    // connected.
    if (written && written->outputs == wanted.outputs && written->driftCorrection &&
        system_->sinkAt(device->index))
        return {device, created};
    // Only an aggregate made in this call is removed; one that was there before, even if reloaded,
    // stays.
    if (created && device)
        system_->unloadModule(device->ownerModule);
    fail(QStringLiteral("❌ VQ 多输出设备的漂移校正校验失败"));
    return {};
}

// Sets the default input, if one is given, and then the default output. Each is written only when
// it differs, and the first failure skips the rest and leads to the rollback.
bool VQAudioDeviceManager::applySystemAudioRoute(const SystemAudioRoute &route,
                                                 const std::optional<AudioDevice> &input) {
    const QString inputName = input ? input->inputName() : QString();
    std::optional<QString> previousInput;
    AudioStatus failure;
    if (input) {
        const AudioResult<AudioDefaults> defaults = system_->defaults();
        if (!defaults) {
            failure = defaults.status;
        } else {
            // An empty default can't be restored later, so it isn't remembered.
            if (!defaults->source.isEmpty())
                previousInput = defaults->source;
            if (defaults->source != inputName)
                failure = system_->setDefaultSource(inputName);
        }
    }
    if (failure.ok()) {
        const AudioResult<AudioDefaults> defaults = system_->defaults();
        if (!defaults)
            failure = defaults.status;
        else if (defaults->sink != route.multiOutput.name)
            failure = system_->setDefaultSink(route.multiOutput.name);
    }
    if (failure.ok())
        return true;

    // Roll back what this call changed: the default input, and an aggregate made for it.
    if (input && previousInput && *previousInput != inputName) {
        // The old input returns only if the default is still the one set here; a choice made
        // elsewhere in the meantime is kept.
        const AudioResult<AudioDefaults> now = system_->defaults();
        if (now && now->source == inputName)
            system_->setDefaultSource(*previousInput);
    }
    if (route.wasCreated) {
        const AudioResult<AudioDefaults> now = system_->defaults();
        // An aggregate that did become the default is not unloaded, since the server would then
        // pick an output by itself.
        if (now && now->sink != route.multiOutput.name)
            system_->unloadModule(route.multiOutput.ownerModule);
    }
    fail(QStringLiteral("❌ 切换系统声音路由失败：") + failure.description);
    return false;
}

std::optional<std::pair<QString, QString>> VQAudioDeviceManager::prepareMeetingAudioRoute() {
    lastError_.clear();
    AudioStatus why;
    // Looked up before anything is changed, so a missing microphone leaves the devices as they
    // were.
    const std::optional<AudioDevice> mic = findMicrophone(&why);
    if (!mic || mic->name.isEmpty()) {
        fail(QStringLiteral("❌ 未找到麦克风设备"), why);
        return std::nullopt;
    }
    const std::optional<SystemAudioRoute> route = makeSystemAudioRoute();
    if (!route)
        return std::nullopt;
    // Must be read before the microphone becomes the default below, or the user's own input would
    // be lost.
    const AudioResult<AudioDefaults> defaults = system_->defaults();
    const std::optional<QString> originalInput =
        defaults && !defaults->source.isEmpty() ? std::optional<QString>(defaults->source) : std::nullopt;
    // No input is passed: a meeting keeps the microphone as default input, while the loopback is
    // handed back by name.
    if (!applySystemAudioRoute(*route, std::nullopt))
        return std::nullopt;
    const AudioStatus st = system_->setDefaultSource(mic->name);
    // Not fatal, as the caller gets the microphone's name in any case.
    if (!st.ok())
        logPrint(QStringLiteral("⚠️ 设置会议麦克风默认输入失败：") + st.description);
    // The real output is kept rather than the former default, which may have been an aggregate
    // left over from earlier. Both values are stored only once the route is in place.
    meetingOriginalOutputUID_ = route->playbackUID;
    meetingOriginalInputUID_ = originalInput;
    return std::make_pair(mic->name, route->virtualUID);
}

void VQAudioDeviceManager::restoreMeetingAudioRoute() {
    // The remembered source may have been unplugged since; then the search for a microphone
    // decides.
    if (meetingOriginalInputUID_ && system_->sourceNamed(*meetingOriginalInputUID_))
        system_->setDefaultSource(*meetingOriginalInputUID_);
    else
        switchToMicrophone();
    // Comes before the aggregate is removed, so the default already rests on a real output when
    // its module is unloaded.
    if (meetingOriginalOutputUID_ && system_->sinkNamed(*meetingOriginalOutputUID_))
        system_->setDefaultSink(*meetingOriginalOutputUID_);
    if (const std::optional<AudioDevice> aggregate = existingMultiOutput())
        destroyMultiOutput(*aggregate);
    // With both values cleared, a second call restores nothing old and simply switches to the
    // microphone.
    meetingOriginalOutputUID_.reset();
    meetingOriginalInputUID_.reset();
}
