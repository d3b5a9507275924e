#pragma once

#include <QWidget>

#include <optional>

class HomeCustomView;
class ImageView;
class PageHeaderView;
class QLabel;
struct FResult;

// The share page: a QR code of the website and a button copying its address. The address
// is asked for each time the page is shown.
class ShareAppVC : public QWidget {
    Q_OBJECT
public:
    // The side the QR picture is drawn at before it is shown in its 200 × 200 place.
    static constexpr int kCodeSide = 600;

    explicit ShareAppVC(QWidget *parent = nullptr);

    void loadWebsiteAddress();
    void handleWebsiteReply(const FResult &reply);
    // Copies the address; before one has arrived the user is told there is nothing to copy.
    void didTap();

    const std::optional<QString> &shareUrl() const { return m_shareUrl; }
    ImageView *codeImg() const { return m_codeImg; }
    HomeCustomView *sureBtn() const { return m_sureBtn; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<QString> m_shareUrl;
    PageHeaderView *m_headerView;
    ImageView *m_codeImg;
    QLabel *m_tipLab;
    HomeCustomView *m_sureBtn;
};
