#include "meeting/MeetingAudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/log/LogPrint.h"
#include "speech/MeetingAudioCaptureManager.h"
#include "speech/VQAudioDeviceManager.h"

MeetingAudioSource::MeetingAudioSource(MeetingSide side)
    : m_side(side) {}

MeetingVoiceRecorder &MeetingAudioSource::recorder() const {
    MeetingAudioCaptureManager &capture = MeetingAudioCaptureManager::shared();
    return m_side == MeetingSide::mine ? capture.micRecorder() : capture.systemRecorder();
}

MeetingVoiceRecorderProxy &MeetingAudioSource::proxy() const {
    MeetingAudioCaptureManager &capture = MeetingAudioCaptureManager::shared();
    return m_side == MeetingSide::mine ? capture.micProxy() : capture.systemProxy();
}

bool MeetingAudioSource::isRecording() const {
    return recorder().state() == MeetingVoiceRecorder::State::started;
}

bool MeetingAudioSource::start(ChunkSink sink, LostHandler lost, AudioDelivery delivery) {
    // A recorder whose device is missing would record the default input instead: for the
    // other party that is the user's microphone. This side waits for its own device.
    if (!m_deviceUID.isEmpty() && !VQAudioDeviceManager::shared().audioSystem().deviceNamed(m_deviceUID)) {
        logPrint(QStringLiteral("会议录音设备不在：") + m_deviceUID);
        return false;
    }
    const int generation = ++*m_generation;
    std::weak_ptr<int> current = m_generation;
    proxy().onData.set(std::move(sink));
    // Failures reach the proxy on the main queue, after the call that caused them.
    proxy().onError.set([current, generation, lost = std::move(lost)](const MeetingVoiceRecorderError &error) {
        const auto now = current.lock();
        if (now && *now == generation && lost)
            lost(error.description);
    });
    recorder().setDeviceUID(m_deviceUID);
    recorder().setDelivery(delivery);
    recorder().start();
    if (isRecording())
        return true;
    // The failure of this start is reported by the return value, not as a lost input.
    ++*m_generation;
    return false;
}

void MeetingAudioSource::stop() {
    ++*m_generation;
    if (isRecording())
        recorder().stop(true);
    proxy().onData.clear();
    proxy().onError.clear();
    recorder().setDeviceUID(std::nullopt);
}
