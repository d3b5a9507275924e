#pragma once

#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/web/WebShell.h"
#include "signin/WechatLoginState.h"

class QLabel;
class QPushButton;
class ProgressIndicator;

// The WeChat QR panel over the sign-in page: a white card with the WeChat authorisation page
// (which shows the QR code) in a fresh web view with a store of its own, a status overlay,
// and close and refresh buttons. It shows the coordinator's states (render) and reports back
// through four callbacks. Every address the page navigates to is tested; the first one that
// is the redirect target ends the page, and its code (or a failure) is reported on a later
// turn of the main queue, only while that page is still the current one and the panel was
// not stopped. A web view the panel has let go can do nothing any more.
class WechatLoginView : public QWidget {
    Q_OBJECT
public:
    static QString pageLoadFailure() { return QStringLiteral("二维码网页加载失败，请检查网络后重新获取"); }
    static QString callbackFailure() { return QStringLiteral("微信授权未完成或校验失败，请重新获取二维码"); }
    static constexpr int kPageTimeoutMs = 60000;

    explicit WechatLoginView(QWidget *parent = nullptr);
    ~WechatLoginView() override;

    std::function<void()> onClose;
    std::function<void()> onRefresh;
    std::function<void(const QString &code)> onCodeReceived;
    std::function<void(const QString &message)> onPageFailure;

    void render(const WechatLoginState &state);
    // Lets the current web view go and ignores everything of its page from now on.
    void stopPage();
    // The close button and Esc: stops everything, then onClose.
    void closeByUser();

    bool isStopped = false;

    QWidget *panel() const { return m_panel; }
    QWidget *statusOverlay() const { return m_statusOverlay; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *instructionLabel() const { return m_instructionLabel; }
    ProgressIndicator *loadingIndicator() const { return m_loadingIndicator; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    // The current page's web view (none while no page is shown).
    WebShell *webView() const { return m_webView; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildViews();
    void loadAuthorization(const WechatAuthorization &authorization);
    // Whether an event of that web view may still have an effect.
    bool passesGate(const WebShell *source) const;
    // True when the address is the redirect target; the page then ends and its report is sent.
    bool captureCallback(WebShell *source, const QUrl &address);
    void handleNavigationFailure(WebShell *source);
    void pageFinished(WebShell *source, bool ok);
    void refreshClicked();
    void showOverlay(const QString &status, bool spinning);
    void setSpinning(bool spinning);
    // Runs report on a later turn, only if the page of `generation` is still current then.
    void reportLater(std::function<void()> report);

    QWidget *m_panel;
    QWidget *m_pageContainer;
    QWidget *m_statusOverlay;
    QLabel *m_titleLabel;
    QLabel *m_statusLabel;
    QLabel *m_instructionLabel;
    ProgressIndicator *m_loadingIndicator;
    QPushButton *m_closeButton;
    QPushButton *m_refreshButton;
    QPointer<WebShell> m_webView;
    std::optional<WechatAuthorization> m_authorization;
    QUuid m_generation = QUuid::createUuid();
    bool m_navigationBlocked = true;
    QTimer m_pageTimeout;
};
