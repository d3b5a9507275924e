#pragma once

// The handle of one request in flight; cancelling makes it complete as a failure.
class WechatLoginCancellable {
public:
    virtual ~WechatLoginCancellable() = default;
    virtual void cancel() = 0;
};
