#pragma once

#include <QLabel>

#include "uikit/OverlayView.h"
#include "uikit/ProgressIndicator.h"

// A dimming overlay with a white box holding a spinner and a short text. Its owner keeps it,
// lays it over the content during a long step (starting progressLab) and removes it after
// (stopping progressLab). Clicks that reach it go no further.
class LoadingView : public OverlayView {
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);

    ProgressIndicator *progressLab() const { return m_progressLab; }
    QLabel *tipLab() const { return m_tipLab; }
    // Lays the overlay over host with text and starts the spinner; dismiss() undoes both.
    void present(QWidget *host, const QString &text);
    void dismiss();

protected:
    void layoutPanel() override;

private:
    ProgressIndicator *m_progressLab;
    QLabel *m_tipLab;
};
