/*
 * Reads the microphone permission on a worker thread and passes the status to the main queue,
 * where handleStatus() logs it and, unless access is authorized, shows a toast and requests
 * access. The outcome of that request is only logged.
 */
#include "uikit/MicroManagement.h"

#include <QtConcurrent/QtConcurrentRun>

#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "uikit/Toast.h"

std::optional<QString> MicroManagement::messageFor(MicrophonePermission::Status status) {
    switch (status) {
    case MicrophonePermission::Status::notDetermined:
        return QStringLiteral("没有麦克风权限");
    case MicrophonePermission::Status::restricted:
        return QStringLiteral("没有授权麦克风");
    case MicrophonePermission::Status::denied:
        return QStringLiteral("没有授权");
    case MicrophonePermission::Status::authorized:
        return std::nullopt;
    }
    // Reached only by a value outside the enum, which is then handled like authorized: no toast
    // and no request.
    return std::nullopt;
}

void MicroManagement::handleStatus(MicrophonePermission::Status status) {
    const std::optional<QString> message = messageFor(status);
    if (!message) {
        logPrint(QStringLiteral("已经授权"));
        return;
    }
    logPrint(*message);
    showErrorToast(*message);
    // Runs for restricted and denied too, not just for a status that was never determined.
    MicrophonePermission::requestAccess(
        [](bool granted) { logPrint(QStringLiteral("授权结果 %1").arg(granted ? "true" : "false")); });
}

void MicroManagement::checkMicrophone() {
    // Asking the sound server takes a round trip; the page stays responsive meanwhile.
    (void)QtConcurrent::run([] {
        const MicrophonePermission::Status status = MicrophonePermission::authorizationStatus();
        mainQueue().async([status] { handleStatus(status); });
    });
}
