#pragma once

#include <optional>

#include "core/VersionModel.h"
#include "uikit/VersionAlertView.h"

// The update alert: the new version's description and "复制下载链接", which copies the
// download link, confirms and then takes the alert away, or quits the application when the
// update is forced (a forced update shows no close image).
class VersionForceAlertView : public VersionAlertView {
    Q_OBJECT
public:
    explicit VersionForceAlertView(QWidget *parent = nullptr);

    const std::optional<VersionModel> &model() const { return m_model; }
    // Every assignment fills the alert in again (configure).
    void setModel(const std::optional<VersionModel> &model);
    void configure();

    // Copies the link, shows "复制成功", and half a second later removes the alert or quits.
    void didTap1() override;
    bool backdropTakesClicks() const;

    static constexpr int kCloseDelayMs = 500;

private:
    std::optional<VersionModel> m_model;
};
