#pragma once

#include <QComboBox>

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// The language bar of the document and picture panels: a white rounded strip with a source
// pop-up at the left, a target pop-up at the right, each with a small arrow, and a swap icon
// in the middle. It only lays these out; its owner fills the pop-ups, reacts to their choice
// and attaches a click recogniser to the swap icon. Clicks on the strip go no further.
class DocTranslateTopView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit DocTranslateTopView(QWidget *parent = nullptr);

    QComboBox *sourceBtn() const { return m_sourceBtn; }
    QComboBox *targetBtn() const { return m_targetBtn; }
    ImageView *changeImg() const { return m_changeImg; }

    // Fills a pop-up with the names of a language list, in order.
    template <typename List> static void fill(QComboBox *popUp, const List &languages) {
        const QSignalBlocker block(popUp);
        popUp->clear();
        for (const auto &language : languages)
            popUp->addItem(language.name);
    }

protected:
    void layoutSubviews() override;

private:
    QWidget *m_bgView;
    QWidget *m_bg1View;
    QWidget *m_bg2View;
    QComboBox *m_sourceBtn;
    ImageView *m_downImg;
    QComboBox *m_targetBtn;
    ImageView *m_down1Img;
    ImageView *m_changeImg;
};
