#pragma once

#include <QWidget>

#include <functional>

// A window of the meeting window's own (settings, share): holds one page, asks its owner when
// the user closes it with the title bar, and is kept, not destroyed, when only hidden.
class MeetingSideWindow : public QWidget {
    Q_OBJECT
public:
    MeetingSideWindow(QWidget *page, const QSize &size, bool floating);

    QWidget *page() const { return m_page; }
    // Asked when the user closes the window; it closes when the answer is true.
    std::function<bool(MeetingSideWindow *)> windowShouldClose;
    // Shows the window, from the minimised state too, in front.
    void deminiaturize();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_page;
};
