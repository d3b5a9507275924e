/*
 * Runs the picture translation page from choosing a file to showing the result. A chosen file is
 * read through BackgroundTask into m_selectImg and m_chosenFile; confirming uploads the picture
 * with the current language pair. The reply is turned into a history record by a second background
 * task, then appended to the history list and shown in the detail window. The detail and history
 * windows are made once with the page, reused for each showing and deleted with it. Callbacks that
 * may come late hold the page through a QPointer or are started with it as their context.
 */
#include "picture/PictureTranslationVC.h"

#include <QDateTime>

#include "core/BackgroundTask.h"
#include "core/ChosenPicture.h"
#include "core/Defaults.h"
#include "core/PictureHistoryList.h"
#include "core/PictureHistoryPictures.h"
#include "core/PictureLanguages.h"
#include "core/PictureTranslationReply.h"
#include "picture/PictureDetailVC.h"
#include "picture/PictureHistoryVC.h"
#include "picture/PictureWindow.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/FilePanel.h"
#include "uikit/LoadingView.h"
#include "uikit/PopUpButton.h"
#include "uikit/TextButton.h"
#include "uikit/TipTool.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

constexpr int kErrorMs = 1500;

CustomButton *blackButton(QWidget *parent, const QString &title) {
    TextButton look;
    look.fill = QColor(Qt::black);
    look.radius = 5;
    look.fontSize = 14;
    return look.make(parent, title);
}

// The stored choice of one side, or the side's default when it is not in the list.
int storedIndex(QComboBox *popUp, const QList<LanguageListModel> &list, const QString &key,
                const QString &fallback) {
    // The stored model serves only for its name, which is looked up in the present list, so a
    // choice still fits when the list's order has changed.
    const auto stored = Defaults::get(LanguageListModel::key(key));
    int i = stored ? PictureLanguages::indexOf(list, stored->name) : -1;
    if (i < 0)
        i = PictureLanguages::indexOf(list, fallback);
    // The index is returned for the caller to set its model, so the pop-up's signals are not
    // needed here. If the fallback is missing too, i is -1: the pop-up shows no entry and the
    // caller's value() gives a default model.
    const QSignalBlocker block(popUp);
    popUp->setCurrentIndex(i);
    return i;
}

} // namespace

PictureTranslationVC::PictureTranslationVC(QWidget *parent)
    : BaseViewController(parent)
    , m_sourceBtn(PopUpButton::make(this, 15))
    , m_changeImg(new ImageView(QStringLiteral("translate_change"), this))
    , m_targetBtn(PopUpButton::make(this, 15))
    , m_selectLab(blackButton(this, QStringLiteral("选择图片")))
    , m_historyLab(blackButton(this, QStringLiteral("历史记录")))
    , m_sureLab(blackButton(this, QStringLiteral("确认上传")))
    , m_tipLab(ViewStyle::makeLabel(
          this, QStringLiteral("注:支持png、jpeg、jpg、bmp格式，图片大小限制5M内，宽高不超过4000*4000"), 12,
          Qt::red))
    , m_selectImg(new ImageView(this))
    , m_vc(new PictureDetailVC)
    , m_historyVC(new PictureHistoryVC) {
    ViewLayer::of(m_selectImg)->setCornerRadius(10);
    // Both pages were created without a parent; the window's layout takes them in, so from here on
    // the window owns its page.
    m_detailWindow = PictureWindow::make(m_vc);
    m_historyWindow = PictureWindow::make(m_historyVC);
    // activated is emitted for a user's pick only, so restoring the stored choice in code does not
    // write it to Defaults again.
    connect(m_sourceBtn, &QComboBox::activated, this, &PictureTranslationVC::toSelct);
    connect(m_targetBtn, &QComboBox::activated, this, &PictureTranslationVC::toSelct1);
    // The arrow between the pop-ups opens the chooser, as "选择图片" does.
    ClickRecognizer::attach(m_changeImg, this, [this] { didTap(); });
    ClickRecognizer::attach(m_selectLab, this, [this] { didTap(); });
    ClickRecognizer::attach(m_historyLab, this, [this] { didTap2(); });
    ClickRecognizer::attach(m_sureLab, this, [this] { didTap3(); });
    ClickRecognizer::attach(m_selectImg, this, [this] { didTap4(); });
    loadLanguages();
    layoutViews();
}

PictureTranslationVC::~PictureTranslationVC() {
    // The windows have no parent widget that would delete them. Deleting each one also deletes the
    // page inside it; a QPointer whose window is already gone is null, and deleting null does
    // nothing.
    delete m_detailWindow;
    delete m_historyWindow;
}

void PictureTranslationVC::loadLanguages() {
    leftLanguages = PictureLanguages::list(PictureLanguages::source);
    rightLanguages = PictureLanguages::list(PictureLanguages::target);
    for (const auto &l : leftLanguages)
        m_sourceBtn->addItem(l.name);
    for (const auto &l : rightLanguages)
        m_targetBtn->addItem(l.name);
    leftModel = leftLanguages.value(storedIndex(m_sourceBtn, leftLanguages, QStringLiteral("leftTpModel"),
                                                PictureLanguages::defaultName(PictureLanguages::source)));
    rightModel = rightLanguages.value(storedIndex(m_targetBtn, rightLanguages, QStringLiteral("rightTpModel"),
                                                  PictureLanguages::defaultName(PictureLanguages::target)));
}

void PictureTranslationVC::toSelct(int index) {
    if (index < 0 || index >= leftLanguages.size())
        return;
    leftModel = leftLanguages.at(index);
    // Stored at each pick under the key that loadLanguages reads, so the next page starts with
    // this language.
    Defaults::set(LanguageListModel::key(QStringLiteral("leftTpModel")), *leftModel);
}

void PictureTranslationVC::toSelct1(int index) {
    if (index < 0 || index >= rightLanguages.size())
        return;
    rightModel = rightLanguages.at(index);
    Defaults::set(LanguageListModel::key(QStringLiteral("rightTpModel")), *rightModel);
}

void PictureTranslationVC::didTap() {
    // The page may be gone by the time the panel or the reading answers, so both callbacks check
    // this pointer before touching it.
    QPointer<PictureTranslationVC> self(this);
    FilePanel::open(this, QStringLiteral("图片 (*.jpeg *.png *.jpg)"), [self](const QStringList &paths) {
        if (!self || paths.isEmpty())
            return;
        const QString path = paths.first();
        BackgroundTask::run<ChosenPicture::Result>(
            self, [path] { return ChosenPicture::read(path); },
            [self](const ChosenPicture::Result &chosen) {
                if (!self)
                    return;
                // A null picture means the file was not accepted. The error is shown and the
                // earlier picture and its bytes stay as they were.
                if (chosen.picture.isNull()) {
                    TipTool::shared().show(self, chosen.error);
                    return;
                }
                // Picture and bytes are replaced together, since didTap3 sends them on as a pair:
                // the picture to upload, the bytes for the record.
                self->m_selectImg->setImage(chosen.picture);
                self->m_chosenFile = chosen.file;
            });
    });
}

void PictureTranslationVC::didTap2() {
    PictureWindow::show(m_historyWindow);
}

void PictureTranslationVC::didTap3() {
    const QImage picture = m_selectImg->image();
    if (picture.isNull()) {
        TipTool::shared().show(this, QStringLiteral("请先选择图片"));
        return;
    }
    translatePicture(picture, m_chosenFile);
}

void PictureTranslationVC::didTap4() {
    const auto records = PictureHistoryList::read();
    // New records are appended at the end of the list, so the last one is the newest. With an
    // empty history the click does nothing.
    if (!records.isEmpty())
        showDetail(records.last());
}

void PictureTranslationVC::translatePicture(const QImage &picture, const QByteArray &file) {
    if (!leftModel || !rightModel)
        return;
    // Made at the first translation and used again for later ones. handlePictureTranslation
    // dismisses it, so it must exist before a reply is handled.
    if (!m_tipView)
        m_tipView = new LoadingView(this);
    m_tipView->present(this, QStringLiteral("识别中..."));
    QPointer<PictureTranslationVC> self(this);
    // Copies of the pair as it is now. The user may pick other languages while the upload runs,
    // and the record must name those the picture was sent with.
    const LanguageListModel source = *leftModel;
    const LanguageListModel target = *rightModel;
    FNetworkTool::shared().uploadImage(PictureTranslationReply::path(source, target), picture, {},
                                       [self, file, source, target](const FResult &r) {
                                           if (self)
                                               self->handlePictureTranslation(r, file, source, target);
                                       });
}

void PictureTranslationVC::handlePictureTranslation(const FResult &result, const QByteArray &chosen,
                                                    const LanguageListModel &source,
                                                    const LanguageListModel &target) {
    // Each way out calls this once. On success it waits until the record is built, so the loading
    // view also covers the background step.
    const auto finish = [this] { m_tipView->dismiss(); };
    if (!result.isSuccess()) {
        finish();
        // The backend's refusal is told by the client's toast; no reply at all is told here.
        if (result.timedOut)
            TipTool::shared().show(this, PictureTranslationReply::timedOutText(), kErrorMs);
        else if (result.status == FResponseStatus::failure)
            TipTool::shared().show(this, QStringLiteral("翻译失败"), kErrorMs);
        return;
    }
    // A call that succeeded can still carry an error in its body, so this is checked before a
    // record is made from it.
    if (PictureTranslationReply::errorText(result.result())) {
        finish();
        TipTool::shared().show(this, QStringLiteral("提示"), kErrorMs);
        return;
    }
    const QJsonValue reply = result.result();
    // Time and folder are fixed here and passed by value, so the task works on its own copies and
    // the record carries the time the reply was handled.
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = PictureHistoryPictures::folder();
    BackgroundTask::run<std::optional<PictureHistoryModel>>(
        this,
        [reply, chosen, source, target, now, folder] {
            return PictureTranslationReply::record(reply, chosen, source, target, now, folder);
        },
        [this, finish](const std::optional<PictureHistoryModel> &record) {
            // Dismissed before the outcome is looked at, so the loading view goes away for a
            // missing record as well.
            finish();
            if (!record) {
                TipTool::shared().show(this, QStringLiteral("翻译失败"), kErrorMs);
                return;
            }
            // Appending puts the record last in the list, which is where didTap4 looks for it.
            PictureHistoryList::append(*record);
            showDetail(*record);
        });
}

void PictureTranslationVC::showDetail(const PictureHistoryModel &record) {
    // The model must be in place before showModel. The one detail window is used for every record,
    // so a new one replaces what it showed.
    m_vc->model = record;
    m_vc->showModel();
    PictureWindow::show(m_detailWindow);
}

void PictureTranslationVC::resizeEvent(QResizeEvent *event) {
    BaseViewController::resizeEvent(event);
    layoutViews();
}

void PictureTranslationVC::layoutViews() {
    const int w = width();
    const int h = height();
    // The arrow is centred and the pop-ups are placed from it, 20 away on each side. For w = 800
    // it sits at x 387 with its right() at 412, so the source starts at 237 and the target at 433.
    m_changeImg->setGeometry((w - 26) / 2, 20, 26, 18);
    m_sourceBtn->setGeometry(m_changeImg->x() - 20 - 130, 12, 130, 34);
    m_targetBtn->setGeometry(m_changeImg->geometry().right() + 1 + 20, 12, 130, 34);
    m_selectImg->setGeometry((w - 400) / 2, 70, 400, 380);
    // The picture spans y 70 to 449, so the button row starts at 470 whatever the window's height.
    const int row = m_selectImg->geometry().bottom() + 1 + 20;
    m_selectLab->setGeometry(w / 2 - 50 - 120 - 20, row, 120, 30);
    m_historyLab->setGeometry(w / 2 - 60, row, 120, 30);
    m_sureLab->setGeometry(w / 2 + 60 + 20, row, 120, 30);
    const int tipW = w - 40;
    // Placed from the bottom edge up: the wrapped text's height at this width decides where the
    // label starts, so a narrower window moves its top upwards.
    m_tipLab->setGeometry(20, h - 20 - m_tipLab->heightForWidth(tipW), tipW, m_tipLab->heightForWidth(tipW));
}
