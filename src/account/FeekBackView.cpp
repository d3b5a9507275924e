/*
 * Collects a problem text, a contact and an optional picture, and posts them as one message. A
 * chosen file is decoded, uploaded at once, and kept only when the upload succeeds; submitFeedback
 * later sends the string the upload returned, not the picture itself. m_imgImgArr and m_imgArr
 * hold the image and its uploaded string at the same index, so they must change together, followed
 * by reloadStrip to bring the cells into line. Network replies come back through guarded pointers,
 * since the form may be gone by then.
 */
#include "account/FeekBackView.h"

#include <QFileDialog>
#include <QPointer>

#include "account/FeekImgCell.h"
#include "account/FeekTextFieldView.h"
#include "core/AppTheme.h"
#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/Toast.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

QLabel *sectionLabel(QWidget *parent, const QString &text) {
    QLabel *label = ViewStyle::makeLabel(parent, text, 15, color333333(), Qt::AlignLeft | Qt::AlignVCenter, false);
    label->setFont(ViewStyle::font(15, QFont::Black));
    return label;
}

constexpr int kCell = 80;

} // namespace

FeekBackView::FeekBackView(QWidget *parent)
    : OverlayView(QSize(397, 500), {QColor(0, 0, 0, 51), 10, Qt::white}, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_titleLab(ViewStyle::makeLabel(bgView(), QStringLiteral("用户反馈"), 15, color333333()))
    , m_tipLab(sectionLabel(bgView(), QStringLiteral("问题与反馈")))
    , m_inputText(new FeekTextFieldView(true, bgView()))
    , m_tip1Lab(sectionLabel(bgView(), QStringLiteral("添加图片")))
    , m_strip(new QWidget(bgView()))
    , m_tip2Lab(sectionLabel(bgView(), QStringLiteral("联系方式")))
    , m_input1Text(new FeekTextFieldView(false, bgView()))
    , m_sureBtn(new CustomButton(bgView())) {
    m_inputText->setPlaceholder(QStringLiteral("请输入内容"));
    m_input1Text->setPlaceholder(QStringLiteral("如果需要我们联系您，请填写您的手机/电子邮件"));
    m_sureBtn->iconImg()->hide();
    m_sureBtn->titleLab()->setText(QStringLiteral("体验反馈"));
    m_sureBtn->titleLab()->setFont(ViewStyle::font(15));
    ViewStyle::setTextColor(m_sureBtn->titleLab(), Qt::white);
    ViewLayer *button = ViewLayer::of(m_sureBtn);
    button->setBackgroundColor(rgbColor(15, 227, 189));
    button->setCornerRadius(20);

    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [this] { bgTap(); });
    ClickRecognizer::attach(m_bgImg, this, [this] { bgTap(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    ClickRecognizer::attach(m_sureBtn, this, [this] { submitFeedback(); });
    // The strip needs its first add cell before the form is shown; with no picture yet, this
    // creates exactly that one.
    reloadStrip();
    layoutNow();
}

void FeekBackView::didTap1() {
    detach();
}

// Matches the cells to the picture list, reusing those that exist. Both picture lists must already
// be updated: the count comes from m_imgArr, but the images are read from m_imgImgArr.
void FeekBackView::reloadStrip() {
    // One cell per picture, then the add cell.
    const int count = int(m_imgArr.size()) + 1;
    while (m_cells.size() < count) {
        auto *cell = new FeekImgCell(m_strip);
        // The captured index stays right because cells are added and removed only at the end, so a
        // cell never changes position.
        const int index = int(m_cells.size());
        ClickRecognizer::attach(cell->iconImg(), this, [this, index] { selectImgTap(index); });
        // The badge needs no index, as didTap clears the whole list.
        ClickRecognizer::attach(cell->delImg(), this, [this] { didTap(); });
        m_cells.append(cell);
    }
    // Trimming from the end matters while a delete click is being handled: going from one picture
    // to none removes cell 1, and cell 0, whose badge was clicked, survives to become the add
    // cell.
    while (m_cells.size() > count)
        delete m_cells.takeLast();
    for (int i = 0; i < count; ++i) {
        FeekImgCell *cell = m_cells.at(i);
        if (i == m_imgArr.size())
            cell->showAdd();
        else
            cell->showPicture(m_imgImgArr.at(i));
        // Cells step by 95 pixels, so with one picture the add cell spans 95 to 175 of the strip's
        // 357.
        cell->setGeometry(i * (kCell + 15), 0, kCell, kCell);
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        cell->show();
    }
}

// The add cell sits just past the last picture, so its index equals the picture count: 0 with no
// picture, 1 with one. A click on a picture cell does nothing.
void FeekBackView::selectImgTap(int index) {
    if (index == m_imgArr.size())
        selectImage();
}

void FeekBackView::selectImage() {
    auto *dialog = new QFileDialog(window(), QString(), QString(), QStringLiteral("图片 (*.jpeg *.png *.jpg)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    // open() returns at once, so the dialog must outlive this method; it lives on the heap and
    // deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FeekBackView> self = this;
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &path) {
        if (self)
            self->choosePicture(path);
    });
    connect(dialog, &QFileDialog::rejected, this, [] { logPrint(QStringLiteral("点击取消")); });
    dialog->open();
}

void FeekBackView::choosePicture(const QString &path) {
    logPrint(QStringLiteral("路径是=") + path);
    const QImage picture(path);
    // QImage is null when the file is missing or cannot be decoded; stopping here keeps the
    // present picture and sends nothing.
    if (picture.isNull()) {
        showToast(kUnreadablePicture);
        return;
    }
    QPointer<FeekBackView> self = this;
    FNetworkTool::shared().uploadImage(QStringLiteral("/api/Upload/UploadFileForAsset"), picture, {},
                                       [self, picture](const FResult &reply) {
                                           if (self)
                                               self->uploadImage(reply, picture);
                                       });
}

void FeekBackView::uploadImage(const FResult &reply, const QImage &picture) {
    // A failed upload keeps the picture chosen before, if there was one.
    if (!reply.isSuccess())
        return;
    // A new picture replaces the old one: there is never more than one.
    m_imgImgArr = {picture};
    // The reply's result, taken as a string, is what submitFeedback sends as imageUrl.
    m_imgArr = {reply.result().toVariant().toString()};
    reloadStrip();
}

void FeekBackView::didTap() {
    m_imgImgArr.clear();
    m_imgArr.clear();
    reloadStrip();
}

// Checks the content first and then the contact, so with both empty only the content message
// appears. The picture is optional, and its key is left out of the request when there is none.
void FeekBackView::submitFeedback() {
    const QString content = m_inputText->text();
    if (content.isEmpty()) {
        showToast(kNoContent);
        return;
    }
    const QString contact = m_input1Text->text();
    if (contact.isEmpty()) {
        showToast(kNoContact);
        return;
    }
    QVariantMap parameters{{QStringLiteral("content"), content}, {QStringLiteral("mobile"), contact}};
    if (!m_imgArr.isEmpty())
        parameters.insert(QStringLiteral("imageUrl"), m_imgArr.first());
    QPointer<FeekBackView> self = this;
    FNetworkTool::shared().request(QStringLiteral("/api/message/AddMessage"), HttpMethod::POST, parameters,
                                   [self](const FResult &reply) {
                                       // The reply may arrive after the form has been destroyed;
                                       // the pointer is then null and the reply is dropped.
                                       if (self)
                                           self->handleSubmitReply(reply);
                                   });
}

void FeekBackView::handleSubmitReply(const FResult &reply) {
    // On failure the form stays open with its texts and picture, so the user can submit again.
    if (!reply.isSuccess())
        return;
    showToast(kSent);
    detach();
}

void FeekBackView::layoutPanel() {
    const int w = panelSize().width();
    m_bgImg->setGeometry(0, 0, 397, 255);
    m_closeImg->setGeometry(w - 10 - 20, 20, 20, 20);
    m_titleLab->setGeometry(QRect(QPoint(20, 20), m_titleLab->sizeHint()));
    // Gives the y position a number of pixels under a widget. It reads that widget's current
    // geometry, so the parts have to be placed from top to bottom.
    auto below = [](QWidget *above, int gap) { return above->geometry().bottom() + 1 + gap; };
    m_tipLab->setGeometry(QRect(QPoint(20, below(m_titleLab, 20)), m_tipLab->sizeHint()));
    m_inputText->setGeometry(20, below(m_tipLab, 10), w - 40, 100);
    m_tip1Lab->setGeometry(QRect(QPoint(20, below(m_inputText, 15)), m_tip1Lab->sizeHint()));
    m_strip->setGeometry(20, below(m_tip1Lab, 15), w - 40, kCell);
    m_tip2Lab->setGeometry(QRect(QPoint(20, below(m_strip, 15)), m_tip2Lab->sizeHint()));
    m_input1Text->setGeometry(20, below(m_tip2Lab, 10), w - 40, 40);
    // Fixed heights and gaps add up to 375 pixels; with four labels 20 high, the button ends at
    // 455 of the panel's 500.
    m_sureBtn->setGeometry(20, below(m_input1Text, 10), w - 40, 40);
}
