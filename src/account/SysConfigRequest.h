#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct FResult;

// The backend's configuration by code ("WEBSITE", "CONTACT"): one GET, its reply handed to
// done while context still exists.
namespace SysConfigRequest {
void fetch(QObject *context, const QString &code, std::function<void(const FResult &)> done);
// The "value" of the first entry of a successful reply; none when the reply failed or is empty.
std::optional<QString> firstValue(const FResult &reply);
} // namespace SysConfigRequest
