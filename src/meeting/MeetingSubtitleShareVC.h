#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class CustomButton;
class ImageView;

// The page that lets viewers join a meeting's live subtitles: the viewer link as a QR code, a
// button that copies the link and a close image. The link is fixed for the page's life.
class MeetingSubtitleShareVC : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{300, 360};
    static constexpr int kCodeSide = 170;

    explicit MeetingSubtitleShareVC(const QString &shareURL, QWidget *parent = nullptr);

    const QString shareURL;

    ImageView *codeImg() const { return m_codeImg; }
    CustomButton *copyBtn() const { return m_copyBtn; }
    ImageView *closeImg() const { return m_closeImg; }

    // Puts the link on the clipboard and confirms with "复制成功".
    void copyAction();
    // Closes the page's window (its owner keeps the window for the next request).
    void closeAction();

private:
    ImageView *m_closeImg;
    QLabel *m_titleLab;
    ImageView *m_codeImg;
    QLabel *m_tipLab;
    CustomButton *m_copyBtn;
};
