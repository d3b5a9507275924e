#pragma once

#include <QLabel>

#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/LayoutView.h"

// A small tip panel (300 × 270) that a page shows in a tip window of its own. Its message,
// button and close image are chosen by type; type 6 is the share-link tip, whose button copies
// the viewers' link. The page calls applyType after setting type.
class TipVC : public LayoutView {
    Q_OBJECT
public:
    explicit TipVC(QWidget *parent = nullptr);

    int type = 0;

    QLabel *tip1Lab() const { return m_tip1Lab; }
    ImageView *iconImg() const { return m_iconImg; }
    ImageView *closeImg() const { return m_closeImg; }
    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *sureBtn() const { return m_sureBtn; }

    void applyType();
    void didTap() { sureAction(); }
    void didTap1() { closeAction(); }
    void sureAction();
    void closeAction();
    // Puts text on the clipboard and shows "复制成功" over the panel.
    void copyText(const QString &text);

    // The viewers' link of the share-link tip: the share site's "/index?id=" + the user's id.
    static QString shareLink(const QString &userId);

protected:
    void layoutSubviews() override;

private:
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    CustomButton *m_sureBtn;
};
