/*
 * Hands chunks and errors to the installed callbacks on the calling thread; start and stop end in
 * the log.
 */
#include "speech/MeetingVoiceRecorderProxy.h"

#include "platform/log/LogPrint.h"

void MeetingVoiceRecorderProxy::recorderDidStart() {
    logPrint(QStringLiteral("会议录音开始"));
}

void MeetingVoiceRecorderProxy::recorderDidStop() {
    logPrint(QStringLiteral("会议录音结束"));
}

// With 20 ms chunks this runs 50 times a second, so logging here would flood the log.
void MeetingVoiceRecorderProxy::recorderDidRecord(const QByteArray &chunk) {
    onData(chunk);
}

void MeetingVoiceRecorderProxy::recorderDidFail(const MeetingVoiceRecorderError &error) {
    logPrint(QStringLiteral("会议录音失败"));
    onError(error);
}
