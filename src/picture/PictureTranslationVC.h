#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <optional>

#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"
#include "core/PictureHistoryModel.h"
#include "uikit/BaseViewController.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

class LoadingView;
class PictureDetailVC;
class PictureHistoryVC;

// Picture translation in a window of its own: two language pop-ups (remembered under
// "leftTpModel" / "rightTpModel"), "选择图片", "历史记录" and "确认上传"; the result opens in
// a detail window and the history in a window of its own.
class PictureTranslationVC : public BaseViewController {
    Q_OBJECT
public:
    explicit PictureTranslationVC(QWidget *parent = nullptr);
    ~PictureTranslationVC() override;

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    QComboBox *sourceBtn() const { return m_sourceBtn; }
    QComboBox *targetBtn() const { return m_targetBtn; }
    ImageView *selectImg() const { return m_selectImg; }
    CustomButton *selectLab() const { return m_selectLab; }
    CustomButton *historyLab() const { return m_historyLab; }
    CustomButton *sureLab() const { return m_sureLab; }
    PictureDetailVC *vc() const { return m_vc; }
    QWidget *detailWindow() const { return m_detailWindow; }
    PictureHistoryVC *historyVC() const { return m_historyVC; }
    QWidget *historyWindow() const { return m_historyWindow; }

    void toSelct(int index);
    void toSelct1(int index);
    void didTap();  // choose a picture
    void didTap2(); // history
    void didTap3(); // translate
    void didTap4(); // the newest record
    void translatePicture(const QImage &picture, const QByteArray &file);
    void handlePictureTranslation(const FResult &result, const QByteArray &chosen,
                                  const LanguageListModel &source, const LanguageListModel &target);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadLanguages();
    void showDetail(const PictureHistoryModel &record);
    void layoutViews();

    QComboBox *m_sourceBtn;
    ImageView *m_changeImg;
    QComboBox *m_targetBtn;
    CustomButton *m_selectLab;
    CustomButton *m_historyLab;
    CustomButton *m_sureLab;
    QLabel *m_tipLab;
    ImageView *m_selectImg;
    QByteArray m_chosenFile; // the chosen file's bytes, kept with its translation
    QPointer<LoadingView> m_tipView;
    PictureDetailVC *m_vc;
    QPointer<QWidget> m_detailWindow;
    PictureHistoryVC *m_historyVC;
    QPointer<QWidget> m_historyWindow;
};
