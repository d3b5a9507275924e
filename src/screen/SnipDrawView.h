#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

// The selection of an overlay: the screen's frozen picture, undarkened, inside the selection,
// its outline and, once a selection is made, a dark frame and eight round handles. It holds the
// "翻译中。。。" label and the translated picture laid over the selection.
class SnipDrawView : public QWidget {
    Q_OBJECT
public:
    explicit SnipDrawView(QWidget *parent);

    // The screen picture (device pixels of the whole screen) and this view's part of it.
    void setScreenPicture(const QImage &picture) { m_picture = picture; }
    void setHandlesHidden(bool hidden);
    bool handlesHidden() const { return m_handlesHidden; }

    QLabel *tipLab() { return m_tipLab; }
    QLabel *translatImgV() { return m_translatImgV; }
    // Centres the tip on the selection: 25 high, at least 70 wide.
    void layoutTip();

    // Frames of the eight handles, in this view's coordinates.
    QList<QRect> handleFrames() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    bool m_handlesHidden = true;
    QLabel *m_translatImgV;
    QLabel *m_tipLab;
};
