#pragma once

#include <QWidget>

class WebShell;

// The user agreement, shown in its own window by the daily consent guide.
class WebViewVC : public QWidget
{
    Q_OBJECT
public:
    explicit WebViewVC(QWidget *parent = nullptr);
    WebShell *webView() const { return m_web; }

private:
    WebShell *m_web;
};
