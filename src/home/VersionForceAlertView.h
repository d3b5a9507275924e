#pragma once

#include <optional>

#include "core/VersionModel.h"
#include "home/HomePanelOverlayView.h"

// The update alert: the new version's description and "复制下载链接", which copies the
// download link, confirms and then takes the alert away, or quits the application when the
// update is forced (a forced update can only be answered by the button).
class VersionForceAlertView : public HomePanelOverlayView {
    Q_OBJECT
public:
    explicit VersionForceAlertView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    QLabel *tipLab() const { return m_tipLab; }

    const std::optional<VersionModel> &model() const { return m_model; }
    // Every assignment fills the alert in again (configure).
    void setModel(const std::optional<VersionModel> &model);
    void configure();

    // The button: copies the link, shows "复制成功", and half a second later removes the alert
    // or quits.
    void copyDownloadLink();

    static constexpr int kCloseDelayMs = 500;

protected:
    void layoutContent() override;

private:
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    std::optional<VersionModel> m_model;
};
