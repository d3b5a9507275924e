#pragma once

#include "core/PictureHistoryPictures.h"
#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"
#include <optional>

// One picture enlarged over its host; a click on the picture saves it: a history record's
// picture whole, as it is stored (it is shown scaled), any other as PNG. The backdrop and the
// close image take the viewer away; the owner keeps it for the next picture.
class LookPictrueAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit LookPictrueAlertView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    void setPicture(const QImage &picture);
    // A history record's picture, shown as read (scaled), saved from its stored bytes.
    void setRecordPicture(const QImage &shown, const PictureHistoryModel &record,
                          PictureHistoryPictures::Side side);

    void didTap1();
    void savePicture();

protected:
    void layoutPanel() override;

private:
    ImageView *m_iconImg;
    ImageView *m_closeImg;
    std::optional<PictureHistoryModel> m_record; // whose picture is shown, when it is a record's
    PictureHistoryPictures::Side m_side = PictureHistoryPictures::Side::translated;
};
