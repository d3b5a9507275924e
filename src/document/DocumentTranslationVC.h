#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "uikit/BaseViewController.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

class DocumentLanguagePicker;
class DocumentTranslationTask;
class LoadingView;

// Document translation in a window of its own: two language pop-ups, "选择文件", the latest
// document's record and one button that asks for the result or, once the translation
// succeeded, copies its download address; "保存译文" saves the translated file. It shares the
// stored choices and record with the home screen's document panel.
class DocumentTranslationVC : public BaseViewController {
    Q_OBJECT
public:
    explicit DocumentTranslationVC(QWidget *parent = nullptr);

    QComboBox *sourceBtn() const { return m_sourceBtn; }
    QComboBox *targetBtn() const { return m_targetBtn; }
    CustomButton *selectLab() const { return m_selectLab; }
    CustomButton *sureLab() const { return m_sureLab; }
    CustomButton *saveLab() const { return m_saveLab; }
    QLabel *res1Lab() const { return m_res1Lab; }
    QLabel *res5Lab() const { return m_res5Lab; }
    DocumentLanguagePicker *languages() const { return m_languages; }
    DocumentTranslationTask *task() const { return m_task; }

    void renderLastRecord();
    void didTap();
    void didTap2();
    void saveTap();
    void showErrorTip(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutViews();

    QComboBox *m_sourceBtn;
    ImageView *m_changeImg;
    QComboBox *m_targetBtn;
    CustomButton *m_selectLab;
    QLabel *m_tipLab;
    QLabel *m_res1Lab;
    QLabel *m_res2Lab;
    QLabel *m_res3Lab;
    QLabel *m_res5Lab;
    CustomButton *m_sureLab;
    CustomButton *m_saveLab;
    DocumentLanguagePicker *m_languages;
    DocumentTranslationTask *m_task;
    QPointer<LoadingView> m_tipView;
};
