/*
 * Builds the document panel and joins its parts: clicks on the card lead to the translation task,
 * the file panel, the clipboard or the save step, and the task answers through callbacks set in
 * the constructor. The record stored in Defaults is the state they share: the card is drawn from
 * it, and copy and save read it again at the click instead of keeping their own copy. Language
 * lists and the first card come from a delayed load that the constructor schedules.
 */
#include "document/DocTranslateAlertView.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/AppTheme.h"
#include "core/Defaults.h"
#include "core/DocumentTranslationModel.h"
#include "document/DocTranslateResView.h"
#include "document/DocTranslateUsrView.h"
#include "document/DocumentTipTimes.h"
#include "document/DocumentLanguagePicker.h"
#include "document/DocumentTranslationTask.h"
#include "document/TranslatedDocumentSave.h"
#include "platform/dispatch/MainQueue.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/FilePanel.h"
#include "uikit/LoadingView.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"
#include "uikit/ViewStyle.h"

namespace {

// Counted from construction, not from the moment the panel is attached.
constexpr int kLoadDelayMs = 250;

// Notes keep their lines as written; only the long format note wraps.
QLabel *note(QWidget *parent, const QString &text, int size, const QColor &color,
             Qt::Alignment alignment = Qt::AlignCenter, bool wraps = false) {
    return ViewStyle::makeLabel(parent, text, size, color, alignment, wraps);
}

} // namespace

// The language picker is handed the two pop-ups of m_topView, so m_topView must stay declared
// before m_languages in the header: members are initialised in that order.
DocTranslateAlertView::DocTranslateAlertView(QWidget *parent)
    : OverlayView(QSize(330, 550), {QColor(0, 0, 0, 51), 10, Qt::white, 15}, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_tip1Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("文档翻译"), 15, color333333()))
    , m_topView(new DocTranslateTopView(bgView()))
    , m_resView(new DocTranslateResView(bgView()))
    , m_tipLab(note(bgView(), QStringLiteral("——支持以下格式(40M以内)——"), 10, Qt::red))
    , m_tipImg(new ImageView(QStringLiteral("doc_tip"), bgView()))
    , m_tip0Lab(
          note(bgView(),
               QStringLiteral("word、ppt、excel、pdf、xliff单个文件最大为10M，txt最大为1M，html最大为5M，"
                              "且内容不超过500.000个字符"),
               10, Qt::red, Qt::AlignCenter, true))
    , m_tip2Lab(note(bgView(),
                     QStringLiteral(".译文保留原格式，支持图表等多种排版\n.文档中的图片，不支持翻译\n"
                                    ".翻译前请确认好语种，否则可能翻译失败"),
                     10, color333333(), Qt::AlignLeft | Qt::AlignVCenter))
    , m_tip3Lab(note(bgView(), QStringLiteral("需要选择对应格式文件才能显示该类型文件"), 12, Qt::red))
    , m_tip4Lab(
          note(bgView(), QStringLiteral("说明：翻译记录仅保留三天.请尽早复制到浏览器下载打开"), 12, Qt::red))
    , m_languages(new DocumentLanguagePicker(m_topView->sourceBtn(), m_topView->targetBtn(),
                                             QStringLiteral("英语"), this))
    , m_task(new DocumentTranslationTask(this)) {
    // Until the delayed loadData() renders the stored record, the card shows its empty state.
    m_resView->bgView()->hide();
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    ClickRecognizer::attach(m_topView->changeImg(), this, [this] { m_languages->changeClick(); });
    ClickRecognizer::attach(m_resView->useBtn(), this, [this] { useTap(); });
    ClickRecognizer::attach(m_resView->uploadBtn(), this, [this] { upLoadTap(); });
    ClickRecognizer::attach(m_resView->reflshImg(), this, [this] { didTap2(); });
    ClickRecognizer::attach(m_resView->sureLab(), this, [this] { didTap3(); });
    ClickRecognizer::attach(m_resView->saveLab(), this, [this] { saveTap(); });

    // The callbacks below may run late; the QPointer turns null once the panel is destroyed, and
    // they then do nothing.
    QPointer<DocTranslateAlertView> self(this);
    m_task->renderLastRecord = [self] {
        if (self)
            self->renderLastRecord();
    };
    m_task->showErrorTip = [self](const QString &text) {
        if (self)
            self->showErrorTip(text);
    };
    // Hiding also goes through tipView(), so a dismiss without an earlier present first creates
    // the view, hidden.
    m_task->showUploading = [self](bool shown) {
        if (!self)
            return;
        if (shown)
            self->tipView()->present(self, QStringLiteral("上传中"));
        else
            self->tipView()->dismiss();
    };
    mainQueue().after(kLoadDelayMs, this, [self] {
        if (self)
            self->loadData();
    });
}

// Made on first use. The member is a QPointer, so if the view is deleted elsewhere the next call
// builds a new one instead of returning a dangling pointer.
DocTranslateUsrView *DocTranslateAlertView::useView() {
    if (!m_useView) {
        m_useView = new DocTranslateUsrView(this);
        // A child widget would otherwise appear together with its parent the next time the parent
        // is shown.
        m_useView->hide();
    }
    return m_useView;
}

LoadingView *DocTranslateAlertView::tipView() {
    if (!m_tipView) {
        m_tipView = new LoadingView(this);
        m_tipView->hide();
    }
    return m_tipView;
}

// 1 asks for the source list and 2 for the target list. The card needs neither, so it is drawn
// from the stored record at once.
void DocTranslateAlertView::loadData() {
    m_languages->loadLanguageList(1);
    m_languages->loadLanguageList(2);
    renderLastRecord();
}

void DocTranslateAlertView::renderLastRecord() {
    m_resView->render(Defaults::get(DocumentTranslationModel::key()));
}

void DocTranslateAlertView::showErrorTip(const QString &text) {
    TipTool::shared().show(this, text, kDocumentTipMs);
}

void DocTranslateAlertView::didTap1() {
    detach();
}

void DocTranslateAlertView::useTap() {
    useView()->attach(this);
}

// The language models are read when a file has been picked, not when the button is clicked. Either
// can still be empty then, if its list has not arrived or held no matching title.
void DocTranslateAlertView::upLoadTap() {
    QPointer<DocTranslateAlertView> self(this);
    FilePanel::open(this, QString(), [self](const QStringList &paths) {
        // An empty list means nothing was picked. Of several paths only the first is used.
        if (!self || paths.isEmpty())
            return;
        const QString path = paths.first();
        // Also false for a file that no longer exists, so the task is not started and the user
        // sees the tip.
        if (!QFileInfo(path).isReadable()) {
            self->showErrorTip(QStringLiteral("无法访问所选文件"));
            return;
        }
        self->m_task->uploadPickedFile(path, self->m_languages->leftModel, self->m_languages->rightModel);
    });
}

void DocTranslateAlertView::didTap2() {
    m_task->refresh();
}

// The link comes from the stored record, not from the card's labels, so it is current even if the
// record changed after the last drawing.
void DocTranslateAlertView::didTap3() {
    const auto record = Defaults::get(DocumentTranslationModel::key());
    if (!record)
        return;
    QGuiApplication::clipboard()->setText(record->translatePath);
    TipTool::shared().show(this, QStringLiteral("复制成功"), kDocumentCopyTipMs);
}

void DocTranslateAlertView::saveTap() {
    const auto record = Defaults::get(DocumentTranslationModel::key());
    if (!record)
        return;
    // Both outcomes are shown over this panel, so each callback first checks that it still exists.
    QPointer<DocTranslateAlertView> self(this);
    TranslatedDocumentSave::run(
        this, record->translatePath, record->fileName,
        [self](const QString &path) {
            if (self)
                TipAlertView::shared().showSuccess(self, QStringLiteral("保存成功"), QStringLiteral("确定"));
            Q_UNUSED(path);
        },
        [self](const QString &text) {
            if (self)
                TipAlertView::shared().showTip(self, text, QStringLiteral("确定"));
        });
}

// Stacks the views from top to bottom. Each position is read from the geometry just given to the
// view above, so the calls must keep this order.
void DocTranslateAlertView::layoutPanel() {
    const int w = panelSize().width();
    // On a panel 330 wide, a view 300 wide starts at (330 - 300) / 2 = 15.
    const auto centred = [w](QWidget *view, int y, QSize size) {
        view->setGeometry((w - size.width()) / 2, y, size.width(), size.height());
    };
    // QRect::bottom() is the last row inside the view, hence the + 1 before the gap of 10: a view
    // at y 10 with height 20 has bottom 29, and the next starts at 40.
    const auto below = [](QWidget *view) { return view->geometry().bottom() + 1 + 10; };
    m_bgImg->setGeometry(0, 0, w, 209);
    m_closeImg->setGeometry(w - 10 - 20, 10, 20, 20);
    m_tip1Lab->setGeometry(QRect(QPoint(20, 10), m_tip1Lab->sizeHint()));
    centred(m_topView, below(m_tip1Lab), QSize(300, 40));
    // No gap here: the card view keeps a margin of 10 above its own white background.
    m_resView->setGeometry(0, m_topView->geometry().bottom() + 1, w, 200);
    centred(m_tipLab, below(m_resView), m_tipLab->sizeHint());
    centred(m_tipImg, below(m_tipLab), QSize(150, 40));
    // This note wraps, so its height must be asked for at the width it will really get.
    centred(m_tip0Lab, below(m_tipImg), QSize(250, m_tip0Lab->heightForWidth(250)));
    m_tip2Lab->setGeometry(QRect(QPoint(60, below(m_tip0Lab)), m_tip2Lab->sizeHint()));
    centred(m_tip3Lab, below(m_tip2Lab), m_tip3Lab->sizeHint());
    centred(m_tip4Lab, below(m_tip3Lab), m_tip4Lab->sizeHint());
}
