#pragma once

#include <QLabel>

#include <optional>

#include "core/PictureHistoryModel.h"
#include "uikit/BaseViewController.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

class QScrollArea;

// One picture translation in a window: the translated or the source picture (two tabs), the
// language pair, the recognised and the translated text with copy buttons, and "保存译图".
class PictureDetailVC : public BaseViewController {
    Q_OBJECT
public:
    explicit PictureDetailVC(QWidget *parent = nullptr);

    std::optional<PictureHistoryModel> model;
    void showModel();

    ImageView *imageImg() const { return m_imageImg; }
    QLabel *langueLab() const { return m_langueLab; }
    QLabel *shebieJieguoLab() const { return m_shebieJieguoLab; }
    QLabel *fanyijieguoLab() const { return m_fanyijieguoLab; }
    CustomButton *newLab() const { return m_newLab; }
    CustomButton *oldLab() const { return m_oldLab; }
    CustomButton *saveLab() const { return m_saveLab; }
    CustomButton *copy1Lab() const { return m_copy1Lab; }
    CustomButton *copy2Lab() const { return m_copy2Lab; }

    void didTap();  // the translated picture
    void didTap1(); // the source picture
    void didTap2(); // save the translated picture
    void copy(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectTab(bool translated);
    // Reads the model's picture of that side off the UI thread and shows it once read.
    void showPicture(bool translated);
    void layoutViews();

    CustomButton *m_newLab;
    CustomButton *m_oldLab;
    CustomButton *m_saveLab;
    ImageView *m_imageImg;
    QLabel *m_langueLab;
    QLabel *m_shebieLab;
    QLabel *m_fanyiLab;
    QScrollArea *m_scrollView;
    QLabel *m_shebieJieguoLab;
    QScrollArea *m_scroll1View;
    QLabel *m_fanyijieguoLab;
    CustomButton *m_copy1Lab;
    CustomButton *m_copy2Lab;
    int m_pictureLoad = 0;
};
