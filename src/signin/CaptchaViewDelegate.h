#pragma once

#include <QJsonObject>

class CaptchaView;

// The owner of a captcha overlay.
class CaptchaViewDelegate {
public:
    virtual ~CaptchaViewDelegate() = default;
    // Every object message of the page, before the captcha view's own handling.
    virtual void captchaViewDidReceiveMessage(CaptchaView *view, const QJsonObject &message) = 0;
    // The user or the page closed the captcha; the owner removes the view.
    virtual void captchaViewDidClose(CaptchaView *view) = 0;
};
