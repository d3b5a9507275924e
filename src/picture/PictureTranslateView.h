#pragma once

#include <QLabel>

#include "core/LanguageListModel.h"
#include "uikit/DocTranslateTopView.h"
#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"
#include "uikit/PictureCardPanel.h"

class PictrueTranslateResView;

// The picture card laid over the home screen: a language bar with the built-in picture
// languages, the well with the chosen picture and the three buttons, and a caption. It holds
// the languages (none is stored); the home screen carries out its buttons. A click on the
// backdrop or the close image takes the card away, keeping its picture and languages.
class PictureTranslateView : public OverlayView, public PictureCardPanel {
    Q_OBJECT
public:
    explicit PictureTranslateView(QWidget *parent = nullptr);

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    DocTranslateTopView *topView() const { return m_topView; }
    PictrueTranslateResView *resView() const { return m_resView; }
    QLabel *tipLab() const { return m_tipLab; }

    void loadLanguages();
    void toSelct(int index);
    void toSelct1(int index);
    void changeClick();
    void didTap1();

    // PictureCardPanel
    QWidget *historyControl() const override;
    QWidget *uploadControl() const override;
    QWidget *startControl() const override;
    QWidget *pictureControl() const override;
    QWidget *cardView() const override { return bgView(); }
    QImage chosenPicture() const override;
    QByteArray chosenFile() const override { return m_chosenFile; }
    void setChosenPicture(const QImage &picture, const QByteArray &file = {}) override;
    std::optional<LanguageListModel> sourceLanguage() const override { return leftModel; }
    std::optional<LanguageListModel> targetLanguage() const override { return rightModel; }

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    DocTranslateTopView *m_topView;
    PictrueTranslateResView *m_resView;
    QByteArray m_chosenFile;
    QLabel *m_tipLab;
};
