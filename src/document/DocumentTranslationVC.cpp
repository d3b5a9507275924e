/*
 * Builds the document page and connects its buttons to a DocumentTranslationTask, which uploads
 * and polls and calls back to redraw, show a tip or toggle the upload notice. The page takes the
 * document's details from the stored record, read anew for each redraw and click, and not from the
 * task's fields. Widgets are placed by hand in layoutViews(), which runs again after a resize and
 * after new record texts.
 */
#include "document/DocumentTranslationVC.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/Defaults.h"
#include "core/DocumentTranslationModel.h"
#include "document/DocumentLanguagePicker.h"
#include "document/DocumentStatusWord.h"
#include "document/DocumentTipTimes.h"
#include "document/DocumentTranslationTask.h"
#include "document/TranslatedDocumentSave.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/FilePanel.h"
#include "uikit/LoadingView.h"
#include "uikit/PopUpButton.h"
#include "uikit/TextButton.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {


CustomButton *blackButton(QWidget *parent, const QString &title) {
    TextButton look;
    look.fill = QColor(Qt::black);
    look.radius = 10;
    look.fontSize = 14;
    return look.make(parent, title);
}

QLabel *recordLine(QWidget *parent, const QString &text) {
    return ViewStyle::makeLabel(parent, text, 14, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, false);
}

} // namespace

// Members are initialised in the order the header declares them. m_languages is handed both
// pop-ups, so they have to stay declared before it.
DocumentTranslationVC::DocumentTranslationVC(QWidget *parent)
    : BaseViewController(parent)
    , m_sourceBtn(PopUpButton::make(this, 15))
    , m_changeImg(new ImageView(QStringLiteral("translate_change"), this))
    , m_targetBtn(PopUpButton::make(this, 15))
    , m_selectLab(blackButton(this, QStringLiteral("选择文件")))
    , m_tipLab(ViewStyle::makeLabel(
          this,
          QStringLiteral(".译文保留原格式，支持图表等多种排版\n.文档中的图片，不支持翻译\n"
                         "注: 支持doc、docx、xls、xlsx、ppt、pptx、xml、html、htm、txt、pdf格式，"
                         "文件大小限制40M内"),
          12, Qt::red, Qt::AlignLeft | Qt::AlignVCenter))
    , m_res1Lab(recordLine(this, QStringLiteral("文件名称:测试英文txt")))
    , m_res2Lab(recordLine(this, QStringLiteral("时间:2023-08-07 14:50:29")))
    , m_res3Lab(recordLine(this, QStringLiteral("翻译语言:中文(简体)")))
    , m_res5Lab(recordLine(this, QStringLiteral("状态:文件翻译成功")))
    , m_sureLab(blackButton(this, QStringLiteral("复制译文下载链接")))
    , m_saveLab(blackButton(this, QStringLiteral("保存译文")))
    , m_languages(new DocumentLanguagePicker(m_sourceBtn, m_targetBtn, QStringLiteral("英文(美国)"), this))
    , m_task(new DocumentTranslationTask(this)) {
    ClickRecognizer::attach(m_selectLab, this, [this] { didTap(); });
    // The arrow between the pop-ups swaps the languages, as the panel's does.
    ClickRecognizer::attach(m_changeImg, this, [this] { m_languages->changeClick(); });
    ClickRecognizer::attach(m_sureLab, this, [this] { didTap2(); });
    ClickRecognizer::attach(m_saveLab, this, [this] { saveTap(); });

    // The callbacks hold a guarded pointer, so a call that comes once the page is gone does
    // nothing.
    QPointer<DocumentTranslationVC> self(this);
    m_task->renderLastRecord = [self] {
        if (self)
            self->renderLastRecord();
    };
    m_task->showErrorTip = [self](const QString &text) {
        if (self)
            self->showErrorTip(text);
    };
    m_task->showUploading = [self](bool shown) {
        if (!self)
            return;
        // The notice is created when first needed and then reused. m_tipView is a QPointer, so a
        // view deleted elsewhere reads as null and is made again.
        if (!self->m_tipView)
            self->m_tipView = new LoadingView(self);
        if (shown)
            self->m_tipView->present(self, QStringLiteral("上传中"));
        else
            self->m_tipView->dismiss();
    };
    m_languages->loadLanguageList(1);
    m_languages->loadLanguageList(2);
    renderLastRecord();
    // Needed in addition to the layout inside renderLastRecord(), which returns before reaching it
    // when there is no record.
    layoutViews();
}

void DocumentTranslationVC::renderLastRecord() {
    const auto record = Defaults::get(DocumentTranslationModel::key());
    for (QWidget *w : std::initializer_list<QWidget *>{m_res1Lab, m_res2Lab, m_res3Lab, m_res5Lab, m_sureLab})
        w->setVisible(bool(record));
    // Hidden before the early return, so that a page without a record does not offer to save.
    m_saveLab->setVisible(false);
    if (!record)
        return;
    m_res1Lab->setText(QStringLiteral("文件名称:") + record->title);
    m_res2Lab->setText(QStringLiteral("时间:") + record->time);
    m_res3Lab->setText(QStringLiteral("翻译语言：") + record->to);
    const auto state = DocumentStatusWord::of(record->status);
    // The state other has no texts of its own, so the status line and the button keep what they
    // showed before.
    if (state != DocumentStatusWord::State::other) {
        m_res5Lab->setText(DocumentStatusWord::pageText(state));
        m_sureLab->titleLab()->setText(DocumentStatusWord::pageButton(state));
    }
    // Saving needs a link as well as success, since the record's link can be empty.
    m_saveLab->setVisible(state == DocumentStatusWord::State::succeeded && !record->translatePath.isEmpty());
    // The labels are sized from their text and the buttons stand to the right of the status line,
    // so new texts call for a new layout; a longer title would otherwise be cut off.
    layoutViews();
}

void DocumentTranslationVC::didTap() {
    QPointer<DocumentTranslationVC> self(this);
    // The answer may come after the page has closed, and an empty list means that no file was
    // picked. The languages are read at that moment, not when the panel opened.
    FilePanel::open(this, QString(), [self](const QStringList &paths) {
        if (!self || paths.isEmpty())
            return;
        if (!QFileInfo(paths.first()).isReadable()) {
            self->showErrorTip(QStringLiteral("无法访问所选文件"));
            return;
        }
        self->m_task->uploadPickedFile(paths.first(), self->m_languages->leftModel,
                                       self->m_languages->rightModel);
    });
}

void DocumentTranslationVC::didTap2() {
    const auto record = Defaults::get(DocumentTranslationModel::key());
    if (!record)
        return;
    // The button's title decides what the click does, so this text has to equal the one
    // pageButton() gives for running and failed. If they differed, a click on a running task would
    // copy its link, which may be empty, instead of asking for the result.
    if (m_sureLab->titleLab()->text() == QStringLiteral("获取结果")) {
        m_task->refresh();
        return;
    }
    QGuiApplication::clipboard()->setText(record->translatePath);
    TipTool::shared().show(this, QStringLiteral("复制成功"), kDocumentCopyTipMs);
}

void DocumentTranslationVC::saveTap() {
    const auto record = Defaults::get(DocumentTranslationModel::key());
    if (!record)
        return;
    QPointer<DocumentTranslationVC> self(this);
    TranslatedDocumentSave::run(
        this, record->translatePath, record->fileName,
        [self](const QString &) {
            if (self)
                TipAlertView::shared().showSuccess(self, QStringLiteral("保存成功"), QStringLiteral("确定"));
        },
        [self](const QString &text) {
            if (self)
                TipAlertView::shared().showTip(self, text, QStringLiteral("确定"));
        });
}

void DocumentTranslationVC::showErrorTip(const QString &text) {
    TipTool::shared().show(this, text, kDocumentTipMs);
}

void DocumentTranslationVC::resizeEvent(QResizeEvent *event) {
    BaseViewController::resizeEvent(event);
    layoutViews();
}

void DocumentTranslationVC::layoutViews() {
    const int w = width();
    // The row hangs on this button. At a width of 800 it starts at x = 670 and spans y 9 to 33, so
    // rowCentre is 21; the arrow then starts at x = 387, and the source pop-up at 387 - 20 - 130 =
    // 237.
    m_selectLab->setGeometry(w - 30 - 100, 9, 100, 25);
    const int rowCentre = m_selectLab->geometry().center().y();
    m_changeImg->setGeometry((w - 26) / 2, rowCentre - 9, 26, 18);
    m_sourceBtn->setGeometry(m_changeImg->x() - 20 - 130, rowCentre - 17, 130, 34);
    // QRect::right() is x + width - 1, hence the + 1 before the gap: 412 + 1 + 20 = 433 at a width
    // of 800. The same holds for bottom() below.
    m_targetBtn->setGeometry(m_changeImg->geometry().right() + 1 + 20, rowCentre - 17, 130, 34);
    // The tip's height depends on the width available, so it is measured first and the label then
    // placed 20 above the lower edge.
    const int tipH = m_tipLab->heightForWidth(w - 40);
    m_tipLab->setGeometry(20, height() - 20 - tipH, w - 40, tipH);
    int y = m_sourceBtn->geometry().bottom() + 1 + 80;
    // Each line starts 5 below the one before, at the height its text needs. The first is 80 below
    // the pop-ups, which is y = 118.
    for (QLabel *label : {m_res1Lab, m_res2Lab, m_res3Lab, m_res5Lab}) {
        label->setGeometry(QRect(QPoint(m_sourceBtn->x(), y), label->sizeHint()));
        y = label->geometry().bottom() + 1 + 5;
    }
    const int statusY = m_res5Lab->geometry().center().y();
    // Both buttons follow the right edge of the status line, so it has to be placed before them.
    m_sureLab->setGeometry(m_res5Lab->geometry().right() + 1 + 30, statusY - 12, 150, 25);
    m_saveLab->setGeometry(m_sureLab->geometry().right() + 1 + 10, statusY - 12, 100, 25);
}
