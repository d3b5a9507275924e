#pragma once

#include <QPointer>
#include <QWidget>

class CustomButton;
class ImageView;
class QLabel;
class VersionForceAlertView;
struct FResult;

// The update page: the running version and a button asking the backend for the latest one;
// a newer version opens the update alert, otherwise a toast says the app is up to date.
class VersionMianVC : public QWidget {
    Q_OBJECT
public:
    static inline const QString kUpToDate = QStringLiteral("当前已经最新版本");

    explicit VersionMianVC(QWidget *parent = nullptr);

    void showCurrentVersion();
    void checkVersion();
    void handleVersionReply(const FResult &reply);

    QLabel *tipLab() const { return m_tipLab; }
    CustomButton *sureBtn() const { return m_sureBtn; }
    VersionForceAlertView *tipView();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *m_versionImg;
    QLabel *m_tipLab;
    CustomButton *m_sureBtn;
    QPointer<VersionForceAlertView> m_tipView; // made when first needed
};
