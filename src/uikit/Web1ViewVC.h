#pragma once

#include <QWidget>

class WebShell;

// The privacy policy, shown in its own window by the daily consent guide.
class Web1ViewVC : public QWidget
{
    Q_OBJECT
public:
    explicit Web1ViewVC(QWidget *parent = nullptr);
    WebShell *webView() const { return m_web; }

private:
    WebShell *m_web;
};
