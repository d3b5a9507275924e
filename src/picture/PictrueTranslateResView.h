#pragma once

#include "uikit/ClickSwallowingView.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

// The middle of the picture card: a white well showing the chosen picture, and under it the
// buttons "历史记录", "上传图片" and "开始翻译". It only lays them out; the owner attaches
// the actions and puts the chosen picture into resImg.
class PictrueTranslateResView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit PictrueTranslateResView(QWidget *parent = nullptr);

    ImageView *resImg() const { return m_resImg; }
    QWidget *bgView() const { return m_bgView; }
    CustomButton *useBtn() const { return m_useBtn; }
    CustomButton *uploadBtn() const { return m_uploadBtn; }
    CustomButton *startBtn() const { return m_startBtn; }

    // A text button of the picture and document panels: rounded, theme green, its arrow hidden.
    // filled: green with a white title; else a green border and title.
    static CustomButton *makeButton(QWidget *parent, const QString &title, bool filled, int fontSize = 12);

protected:
    void layoutSubviews() override;

private:
    QWidget *m_bgView;
    ImageView *m_resImg;
    CustomButton *m_useBtn;
    CustomButton *m_uploadBtn;
    CustomButton *m_startBtn;
};
