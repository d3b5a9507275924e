#pragma once

#include <QLabel>
#include <QPointer>

#include "uikit/DocTranslateTopView.h"
#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

class DocTranslateResView;
class DocTranslateUsrView;
class DocumentLanguagePicker;
class DocumentTranslationTask;
class LoadingView;

// The document translation panel over the home screen: the language bar, the card of the
// latest document with its actions, and the format notes. The user uploads one document; the
// panel follows the translation task and keeps the record the card shows. Closing the panel
// stops nothing: a running poll goes on and the next opening shows its outcome.
class DocTranslateAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit DocTranslateAlertView(QWidget *parent = nullptr);

    DocTranslateTopView *topView() const { return m_topView; }
    DocTranslateResView *resView() const { return m_resView; }
    DocumentLanguagePicker *languages() const { return m_languages; }
    DocumentTranslationTask *task() const { return m_task; }
    DocTranslateUsrView *useView();
    LoadingView *tipView();

    void loadData();
    void renderLastRecord();
    void showErrorTip(const QString &text);

    void didTap1();
    void useTap();
    void upLoadTap();
    void didTap2();
    void didTap3();
    void saveTap();

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    DocTranslateTopView *m_topView;
    DocTranslateResView *m_resView;
    QLabel *m_tipLab;
    ImageView *m_tipImg;
    QLabel *m_tip0Lab;
    QLabel *m_tip2Lab;
    QLabel *m_tip3Lab;
    QLabel *m_tip4Lab;
    DocumentLanguagePicker *m_languages;
    DocumentTranslationTask *m_task;
    QPointer<DocTranslateUsrView> m_useView;
    QPointer<LoadingView> m_tipView;
};
