/*
 * Finds single devices by fetching the sink or source list anew for each lookup and returning the
 * first match.
 */
#include "platform/audio/AudioSystem.h"

namespace {
// A list that could not be read and a list without a match both give nullopt, so callers cannot
// tell them apart.
template <typename Pred>
std::optional<AudioDevice> firstOf(const AudioResult<QList<AudioDevice>> &list, Pred pred) {
    if (list) {
        for (const AudioDevice &d : *list) {
            if (pred(d))
                return d;
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<AudioDevice> AudioSystem::sinkNamed(const QString &name) {
    return firstOf(sinks(), [&](const AudioDevice &d) { return d.name == name; });
}

std::optional<AudioDevice> AudioSystem::sinkAt(uint32_t index) {
    return firstOf(sinks(), [&](const AudioDevice &d) { return d.index == index; });
}

std::optional<AudioDevice> AudioSystem::sourceNamed(const QString &name) {
    return firstOf(sources(), [&](const AudioDevice &d) { return d.name == name; });
}

std::optional<AudioDevice> AudioSystem::sinkDescribed(const QString &description) {
    return firstOf(sinks(), [&](const AudioDevice &d) { return d.description == description; });
}

std::optional<AudioDevice> AudioSystem::deviceNamed(const QString &name) {
    // Sinks come first: a sink wins over a source of the same name, and the sources are fetched
    // only when no sink matches.
    if (auto sink = sinkNamed(name))
        return sink;
    return sourceNamed(name);
}
