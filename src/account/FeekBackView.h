#pragma once

#include <QImage>
#include <QLabel>
#include <QList>

#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

class CustomButton;
class FeekImgCell;
class FeekTextFieldView;
struct FResult;

// The feedback form: the problem, at most one picture (uploaded as soon as it is chosen) and
// a way to reach the user. The form keeps what was typed across closing and reopening.
class FeekBackView : public OverlayView {
    Q_OBJECT
public:
    static inline const QString kNoContent = QStringLiteral("请输入反馈内容");
    static inline const QString kNoContact = QStringLiteral("请输入联系方式");
    static inline const QString kSent = QStringLiteral("反馈成功");
    static inline const QString kUnreadablePicture = QStringLiteral("无法读取所选图片，请换一张图片");

    explicit FeekBackView(QWidget *parent = nullptr);

    const QList<QImage> &imgImgArr() const { return m_imgImgArr; }
    const QList<QString> &imgArr() const { return m_imgArr; }
    FeekTextFieldView *inputText() const { return m_inputText; }
    FeekTextFieldView *input1Text() const { return m_input1Text; }
    CustomButton *sureBtn() const { return m_sureBtn; }
    const QList<FeekImgCell *> &cells() const { return m_cells; }

    // A click on the strip item at index: only the add cell opens the file chooser.
    void selectImgTap(int index);
    // Opens the file chooser; a chosen file goes to choosePicture.
    void selectImage();
    // Reads the chosen file and uploads it.
    void choosePicture(const QString &path);
    void uploadImage(const FResult &reply, const QImage &picture);
    // The delete badge: the picture goes, without a request.
    void didTap();
    void submitFeedback();
    void handleSubmitReply(const FResult &reply);
    void didTap1();

protected:
    void layoutPanel() override;

private:
    void reloadStrip();

    QList<QImage> m_imgImgArr;
    QList<QString> m_imgArr;
    QList<FeekImgCell *> m_cells;
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_titleLab;
    QLabel *m_tipLab;
    FeekTextFieldView *m_inputText;
    QLabel *m_tip1Lab;
    QWidget *m_strip;
    QLabel *m_tip2Lab;
    FeekTextFieldView *m_input1Text;
    CustomButton *m_sureBtn;
};
