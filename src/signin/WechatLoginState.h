#pragma once

#include <QString>

#include <optional>

#include "signin/WechatAuthorization.h"

// Where a WeChat sign-in attempt stands. `authorization` belongs to waitingForScan only,
// `message` to failed only; two states are equal when their kind and that payload are.
struct WechatLoginState {
    enum class Kind { waitingForScan, failed, loadingPage, loggingIn, completed, cancelled };

    Kind kind = Kind::cancelled;
    std::optional<WechatAuthorization> authorization;
    QString message;

    static WechatLoginState waitingForScan(const WechatAuthorization &authorization) {
        return {Kind::waitingForScan, authorization, {}};
    }
    static WechatLoginState failed(const QString &message) { return {Kind::failed, std::nullopt, message}; }
    static WechatLoginState loadingPage() { return {Kind::loadingPage, std::nullopt, {}}; }
    static WechatLoginState loggingIn() { return {Kind::loggingIn, std::nullopt, {}}; }
    static WechatLoginState completed() { return {Kind::completed, std::nullopt, {}}; }
    static WechatLoginState cancelled() { return {Kind::cancelled, std::nullopt, {}}; }

    bool operator==(const WechatLoginState &) const = default;
};
