#pragma once

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <optional>

#include "core/PictureHistoryPictures.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

class LookPictrueAlertView;

// The result of one picture translation over its host: the recognised and the translated text
// side by side, each with a copy image, and buttons that enlarge the source or the translated
// picture and save the translated picture. Pictures are decoded only when a button asks.
class PictureTranslateDetailView : public OverlayView {
    Q_OBJECT
public:
    explicit PictureTranslateDetailView(QWidget *parent = nullptr);

    std::optional<PictureHistoryModel> model;
    // Sets model and shows its texts.
    void showRecord(const PictureHistoryModel &record);
    void showModelTexts();

    QLabel *res1Lab() const { return m_res1Lab; }
    QLabel *res2Lab() const { return m_res2Lab; }
    ImageView *copy1Img() const { return m_copy1Img; }
    ImageView *copy2Img() const { return m_copy2Img; }
    CustomButton *lookOldBtn() const { return m_lookOldBtn; }
    CustomButton *lookNewBtn() const { return m_lookNewBtn; }
    CustomButton *savetBtn() const { return m_savetBtn; }
    LookPictrueAlertView *lookImgView();

    void didTap1();
    void copyText(const QString &text);
    void lookTap();
    void look1Tap();
    void saveTap();

protected:
    void layoutPanel() override;

private:
    struct Box {
        QWidget *view;
        QLabel *title;
        ImageView *copy;
        QScrollArea *scroll;
        QLabel *text;
    };
    Box makeBox(const QString &title);
    void placeBox(const Box &box, const QRect &frame);
    void enlarge(PictureHistoryPictures::Side side);

    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tipLab;
    Box m_box1;
    Box m_box2;
    QLabel *m_res1Lab;
    QLabel *m_res2Lab;
    ImageView *m_copy1Img;
    ImageView *m_copy2Img;
    ImageView *m_changeImg;
    CustomButton *m_lookNewBtn;
    CustomButton *m_lookOldBtn;
    CustomButton *m_savetBtn;
    QPointer<LookPictrueAlertView> m_lookImgView;
    // Counts pictures asked for: only the latest one's reading is shown.
    int m_pictureLoad = 0;
};
