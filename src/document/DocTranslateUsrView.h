#pragma once

#include <QLabel>
#include <QScrollArea>

#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

// The document tutorial over the document panel: a tall picture in a scrollable white card.
// The backdrop and the close image take it away.
class DocTranslateUsrView : public OverlayView {
    Q_OBJECT
public:
    explicit DocTranslateUsrView(QWidget *parent = nullptr);

    QLabel *tip1Lab() const { return m_tip1Lab; }
    QScrollArea *scrollView() const { return m_scrollView; }
    void didTap1();

protected:
    void layoutPanel() override;

private:
    QLabel *m_tip1Lab;
    ImageView *m_closeImg;
    QScrollArea *m_scrollView;
    ImageView *m_useImg;
};
