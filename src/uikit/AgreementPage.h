#pragma once

#include <QString>
#include <QWidget>

class WebShell;

// A page showing one of the application's documents (":/agreements/NAME.html") in a web
// view; the links in it open in the system browser.
class AgreementPage : public QWidget {
    Q_OBJECT
public:
    WebShell *webView() const { return m_web; }

protected:
    AgreementPage(const QString &documentName, QWidget *parent);

private:
    WebShell *m_web;
};
