#pragma once

#include <QLabel>

#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

class CustomButton;

// The share-the-app card: logo and name, a QR code of the website, the user's avatar and
// name with an invitation, and a button copying the website's address. It shows what its
// presenter sets and loads nothing itself.
class ShareAppAlertView : public OverlayView {
    Q_OBJECT
public:
    // The side of the QR picture on the card.
    static constexpr int kCodeSide = 120;

    explicit ShareAppAlertView(QWidget *parent = nullptr);

    QString urlString;

    QLabel *titleLab() const { return m_titleLab; }
    ImageView *headerImg() const { return m_headerImg; }
    ImageView *codeImg() const { return m_codeImg; }
    CustomButton *sureBtn() const { return m_sureBtn; }
    ImageView *closeImg() const { return m_closeImg; }

    void didTap1();
    // Copies urlString; without an address the user is told there is nothing to copy.
    void shareTap();

protected:
    QRect panelGeometry() const override;
    void layoutPanel() override;

private:
    ImageView *m_closeImg;
    ImageView *m_logoImg;
    QLabel *m_appnameLab;
    QLabel *m_tip1Lab;
    ImageView *m_codeImg;
    QLabel *m_tip2Lab;
    ImageView *m_headerImg;
    QLabel *m_titleLab;
    QLabel *m_tipLab;
    CustomButton *m_sureBtn;
};
