#pragma once

#include <QLabel>

#include <optional>

#include "core/DocumentTranslationModel.h"
#include "uikit/ClickSwallowingView.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

// The document panel's result card: the latest document's name, time, target language and
// task state, with a refresh image while it runs and "复制下载链接" / "保存译文" once it
// succeeded; "暂无文件" when there is no record. Under it "使用教程" and "上传文件".
class DocTranslateResView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit DocTranslateResView(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    ImageView *reflshImg() const { return m_reflshImg; }
    ImageView *statusImg() const { return m_statusImg; }
    QLabel *tipLab() const { return m_tipLab; }
    QWidget *bgView() const { return m_bgView; }
    QLabel *res1Lab() const { return m_res1Lab; }
    QLabel *res2Lab() const { return m_res2Lab; }
    QLabel *res3Lab() const { return m_res3Lab; }
    QLabel *res5Lab() const { return m_res5Lab; }
    QLabel *resLab() const { return m_resLab; }
    CustomButton *sureLab() const { return m_sureLab; }
    CustomButton *saveLab() const { return m_saveLab; }
    CustomButton *useBtn() const { return m_useBtn; }
    CustomButton *uploadBtn() const { return m_uploadBtn; }

    // Shows the record, or the empty state without one.
    void render(const std::optional<DocumentTranslationModel> &record);

protected:
    void layoutSubviews() override;

private:
    ImageView *m_iconImg;
    QLabel *m_tipLab;
    QWidget *m_bgView;
    QLabel *m_res1Lab;
    QLabel *m_res2Lab;
    QLabel *m_res3Lab;
    QLabel *m_res5Lab;
    ImageView *m_statusImg;
    QLabel *m_resLab;
    ImageView *m_reflshImg;
    CustomButton *m_sureLab;
    CustomButton *m_saveLab;
    CustomButton *m_useBtn;
    CustomButton *m_uploadBtn;
    bool m_resAfterImage = true;
    QString m_fileNameText; // "文件名称:" and the whole name, before elision
};
