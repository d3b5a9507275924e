#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "platform/web/WebShell.h"

class AIStreamViewModel;
class GRDBDataManager;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class WebShell;

// The AI chat page docked beside the home page: the conversation is our own web page
// (qrc:/web/index.html) in a WebShell, the question is typed in a native input bar below it.
// The page is driven through its global functions (sendMessage, receiveMessage,
// handleReceiveComplete, handleReceiveError, loadRecord, clearHistory) and posts
// reportMessage, copyMessage and openUrl through window.Android.
class AIWebViewController : public QWidget {
    Q_OBJECT
public:
    static inline const QUrl kPageUrl{QStringLiteral("qrc:/web/index.html")};
    static constexpr int kInputBarHeight = 56;
    static inline const QString kSendText = QStringLiteral("发送");
    static inline const QString kStopText = QStringLiteral("停止");

    explicit AIWebViewController(GRDBDataManager *store = nullptr, QWidget *parent = nullptr);
    ~AIWebViewController() override;

    std::function<void()> logoutBlock;

    // Sends the typed question; nothing happens while an answer streams (the send button then
    // stops that answer).
    void sendMessage();
    void clearHistory();
    static QString jsEscape(const QString &text);
    void handleScriptMessage(const WebScriptMessage &message);

    WebShell *webView() const { return m_webView; }
    AIStreamViewModel *viewModel() const { return m_viewModel; }
    QPlainTextEdit *textView() const { return m_textView; }
    QLabel *placeholderLabel() const { return m_placeholderLabel; }
    QPushButton *sendButton() const { return m_sendButton; }
    QWidget *inputBar() const { return m_inputBar; }
    bool hasSentMessage() const { return m_hasSentMessage; }

    // A whole decimal number in the signed 64-bit range, optionally signed.
    static std::optional<qint64> decimalId(const QString &text);

Q_SIGNALS:
    // The stored record has been handed to the page (tests wait for it).
    void recordLoaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupView();
    void installBridge();
    void buildInputBar();
    void loadPage();
    void bindViewModel();
    void webViewDidFinishNavigation();
    void loadRecord(const QString &record);
    void runScript(const QString &script);
    void layoutViews();

    AIStreamViewModel *m_viewModel;
    QPointer<WebShell> m_webView;
    bool m_hasSentMessage = false;
    QWidget *m_inputBar = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QLabel *m_placeholderLabel = nullptr;
    QPushButton *m_sendButton = nullptr;
};
