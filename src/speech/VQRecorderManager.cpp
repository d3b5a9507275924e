/*
 * Registers itself as the recorder's delegate, passes audio and loss of input on to replaceable
 * callbacks, and logs the other events.
 */
#include "speech/VQRecorderManager.h"

#include "platform/log/LogPrint.h"

VQRecorderManager &VQRecorderManager::shared() {
    static VQRecorderManager instance;
    return instance;
}

VQRecorderManager::VQRecorderManager()
    : recorder_(std::make_unique<NlsVoiceRecorder>()) {
    recorder_->setDelegate(this);
}

VQRecorderManager::~VQRecorderManager() {
    // The destructor body runs before recorder_ is destroyed, so the recorder is still there to be
    // detached and its own teardown finds no delegate to call.
    recorder_->setDelegate(nullptr);
}

void VQRecorderManager::recorderDidStart() {
    logPrint(QStringLiteral("开始录音"));
}

void VQRecorderManager::recorderDidStop() {
    logPrint(QStringLiteral("结束录音"));
}

void VQRecorderManager::voiceRecorded(const QByteArray &chunk) {
    audioDataSubject(chunk);
}

void VQRecorderManager::voiceDidFail(const QString &) {
    logPrint(QStringLiteral("录音失败"));
}

void VQRecorderManager::inputDidEnd(const QString &reason) {
    logPrint(QStringLiteral("录音输入中断：") + reason);
    if (inputLost)
        inputLost(reason);
}
