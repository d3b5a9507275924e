#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class ContactCustomerAlertView;
class FeekBackView;
class HistoryView;
class HomeTipView;
class MeMainView;
class ShareAppAlertView;
struct FResult;

// The account page: the signed-in user's header and the tools — history, sharing, contact,
// feedback and account deletion. Each time it is shown it refreshes the stored profile.
class MeMianVC : public QWidget {
    Q_OBJECT
public:
    explicit MeMianVC(QWidget *parent = nullptr);

    // The tile at position was clicked.
    void handleMoreItem(int position);
    void refreshUserInfo();
    void requestShareWebsite();
    void handleWebsiteReply(const FResult &reply);
    void showShareCard(const QString &address);
    // The QR code of text at side × side pixels (or a pixel less); null when it cannot be made.
    static QImage resizeQRImage(const QString &text, int side);
    void deleteAccount();
    void handleDeleteAccountReply(const FResult &reply);
    void noTip();

    MeMainView *meView() const { return m_meView; }
    HistoryView *historyView();
    ShareAppAlertView *shareView();
    ContactCustomerAlertView *contactView();
    FeekBackView *feekBackView();
    HomeTipView *tipView();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays an overlay over the whole window content the page sits in.
    void showOverHolder(QWidget *overlay);

    MeMainView *m_meView;
    // Made when first needed; a window they were shown in may delete them first.
    QPointer<HistoryView> m_historyView;
    QPointer<ShareAppAlertView> m_shareView;
    QPointer<ContactCustomerAlertView> m_contactView;
    QPointer<FeekBackView> m_feekBackView;
    QPointer<HomeTipView> m_tipView;
};
