#pragma once

#include "uikit/HomeOverlayView.h"

// The success panel: a success picture, a message and a confirming button that removes it.
// Clicks elsewhere on it do nothing.
class CustomSuccessTipView : public HomeOverlayView {
    Q_OBJECT
public:
    explicit CustomSuccessTipView(QWidget *parent = nullptr);

    QLabel *tipLab() const { return m_tipLab; }
    // The saved location under the message; hidden while no location is set.
    QLabel *tip1Lab() const { return m_tip1Lab; }
    // Shows "路径：" and the path under the message, broken into lines that fit the panel
    // (anywhere in a long name when no separator comes in time); an empty path hides the line.
    void setSavedPath(const QString &path);
    ImageView *bgImg() const { return m_bgImg; }
    CustomButton *sureBtn() const { return m_sureBtn; }

protected:
    void layoutPanel() override;

private:
    static constexpr int kBaseHeight = 200;
    static constexpr int kPathWidth = 260;

    QLabel *m_tipLab;
    QLabel *m_tip1Lab;
    ImageView *m_bgImg;
    CustomButton *m_sureBtn;
};
