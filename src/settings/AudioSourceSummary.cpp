/*
 * Builds the display texts from one query of the sound server's defaults, followed by lookups of
 * the devices they name. If the defaults cannot be read, no lookup is made and all three texts
 * report the missing server.
 */
#include "settings/AudioSourceSummary.h"

#include "platform/audio/AudioSystem.h"

namespace {

// Falls back step by step: the device's description, then the raw name when the device is unknown
// or has no description, then kNoDevice when the name is empty too.
QString describe(const std::optional<AudioDevice> &device, const QString &name) {
    if (device && !device->description.isEmpty())
        return device->description;
    return name.isEmpty() ? AudioSourceSummary::kNoDevice : name;
}

} // namespace

AudioSourceSummary AudioSourceSummary::read(AudioSystem &system, const QString &loopbackDescription) {
    AudioSourceSummary s;
    const AudioResult<AudioDefaults> defaults = system.defaults();
    s.serverReachable = bool(defaults);
    if (!s.serverReachable) {
        s.inputText = QStringLiteral("当前输入设备：") + kNoServer;
        s.outputText = QStringLiteral("当前输出设备：") + kNoServer;
        s.loopbackText = QStringLiteral("声音服务未运行，无法录制系统声音和麦克风");
        return s;
    }
    s.inputText = QStringLiteral("当前输入设备：") + describe(system.sourceNamed(defaults->source), defaults->source);
    s.outputText = QStringLiteral("当前输出设备：") + describe(system.sinkNamed(defaults->sink), defaults->sink);
    // The loopback is looked up by its description, not by its sink name.
    s.loopbackInstalled = system.sinkDescribed(loopbackDescription).has_value();
    s.loopbackText = s.loopbackInstalled
                         ? QStringLiteral("虚拟声卡“%1”已就绪，可以录制系统声音").arg(loopbackDescription)
                         : QStringLiteral("未找到虚拟声卡“%1”，录制系统声音前请先运行 scripts/install-loopback")
                               .arg(loopbackDescription);
    return s;
}
