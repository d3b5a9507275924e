/*
 * Shows the card on which an interview is set up: audio source, automatic answering, translation
 * and the two languages. Stored settings are read first, then the controls are built and preset
 * from them, and the language boxes are filled later when the backend replies. Each change is
 * written to Defaults at once, so starting has nothing left to save: it runs startBlock and closes
 * the panel. startAIModel keeps the answering and translation choices in memory between changes,
 * while the device and languages have stored entries of their own.
 */
#include "ai/AiInterviewSetView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "uikit/VQGlobalOptionManager.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

namespace {

// refillLanguages and the matching change handler must use the same key, or a language picked by
// the user would not be found again when the list is next filled.
const QString kRecognizeKey = QStringLiteral("aiInterviewRecognizeLanguage");
const QString kTranslateKey = QStringLiteral("aiInterviewTranslateLanguage");

QLabel *makeLabel(QWidget *parent, const QString &text, int pixelSize, bool bold = false) {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { color: rgb(51, 51, 51); background: transparent; }"));
    // No layout manager is used, so the label takes its final size here; layoutPanel derives the
    // neighbouring positions from it.
    l->adjustSize();
    return l;
}

QComboBox *makePopup(QWidget *parent, int width) {
    auto *b = new QComboBox(parent);
    b->setFixedSize(width, 40);
    b->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid #D0D0D0; border-radius: 5px; color: black;"
                                    " font-size: 15px; padding-left: 8px; background: white; }"));
    return b;
}

// Puts v to the right of left and centres it vertically on line. QRect::right() is the last pixel
// inside, hence the + 1: a label at x 40 with width 56 has right() 95, so a gap of 10 gives x =
// 106. With line at y 120 and height 20 the centre is 129, and a box 40 high gets y = 109.
void placeRightOf(QWidget *v, const QWidget *left, int gap, const QWidget *line) {
    v->move(left->geometry().right() + 1 + gap, line->geometry().center().y() - v->height() / 2);
}

} // namespace

AiInterviewSetView::AiInterviewSetView(QWidget *parent)
    : OverlayView(QSize(800, 400), {QColor::fromRgbF(0, 0, 0, 0.2f), 10, Qt::white, 15}, parent) {
    // startAIModel must be set and the boxes must exist before loadSettings, which adds their
    // entries and selects the stored ones.
    startAIModel = loadInterviewSettings();
    setupViews();
    loadSettings();
}

AIInterviewModel AiInterviewSetView::loadInterviewSettings() {
    if (const auto stored = Defaults::get(AIInterviewModel::key()))
        return *stored;
    // The result is dereferenced directly, so this object has to keep the fields fromJson needs.
    // Zero is the first entry of a box, so the defaults are automatic answering enabled and
    // translation on.
    return *AIInterviewModel::fromJson(
        QJsonObject{{"positioname", ""}, {"modelType", 0}, {"antoAnswerType", 0}, {"generateAnswerType", 0}});
}

void AiInterviewSetView::setupViews() {
    QWidget *card = bgView();
    ClickRecognizer::attach(sharedView(), this, [this] { closeAction(); });
    m_closeImg = new ImageView(card);
    m_closeImg->setImageName(QStringLiteral("close"));
    m_closeImg->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_closeImg, this, [this] { closeAction(); });

    m_titleLab = makeLabel(card, QStringLiteral("面试翻译"), 20, true);
    m_settingLab = makeLabel(card, QStringLiteral("面试设置"), 16);
    m_equipmentLab = makeLabel(card, QStringLiteral("音源设备"), 14);
    m_deviceBtn = makePopup(card, 120);
    m_autoAnswerLab = makeLabel(card, QStringLiteral("自动作答"), 14);
    m_autoAnswerBtn = makePopup(card, 120);
    m_translateSwitchLab = makeLabel(card, QStringLiteral("是否翻译"), 14);
    m_translateSwitchBtn = makePopup(card, 120);
    m_recognizeLanguageLab = makeLabel(card, QStringLiteral("识别语言"), 14);
    m_recognizeLanguageBtn = makePopup(card, 160);
    m_translateLanguageLab = makeLabel(card, QStringLiteral("翻译语言"), 14);
    m_translateLanguageBtn = makePopup(card, 160);

    m_startBtn = new CustomButton(card);
    m_startBtn->tagIndex = 5;
    m_startBtn->iconImg()->hide();
    m_startBtn->setFixedSize(120, 40);
    m_startBtn->setAttribute(Qt::WA_StyledBackground);
    m_startBtn->setStyleSheet(QStringLiteral("CustomButton { background: #FF9500; border-radius: 20px; }"));
    m_startBtn->titleLab()->setText(QStringLiteral("开始面试"));
    m_startBtn->titleLab()->setAlignment(Qt::AlignCenter);
    m_startBtn->titleLab()->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 14px; background: transparent; }"));
    m_startBtn->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_startBtn, this, [this] { didTapStart(); });

    // activated is emitted when the user picks an entry, not when setCurrentIndex is called, so
    // presetting the boxes from code does not run these handlers.
    connect(m_deviceBtn, &QComboBox::activated, this, [this] { deviceChanged(); });
    connect(m_autoAnswerBtn, &QComboBox::activated, this, [this] { autoAnswerChanged(); });
    connect(m_translateSwitchBtn, &QComboBox::activated, this, [this] { translateSwitchChanged(); });
    connect(m_recognizeLanguageBtn, &QComboBox::activated, this, [this] { recognizeLanguageChanged(); });
    connect(m_translateLanguageBtn, &QComboBox::activated, this, [this] { translateLanguageChanged(); });
}

// Each position is computed from a widget placed just before it, so the calls must stay in this
// order. For a card of 800 by 400 the close image gets x = 800 - 10 - 20 = 770, and the start
// button, 120 by 40, gets x = 340 and y = 400 - 40 - 40 = 320.
void AiInterviewSetView::layoutPanel() {
    const QWidget *card = bgView();
    m_closeImg->setGeometry(card->width() - 10 - 20, 10, 20, 20);
    m_titleLab->move(40, 10);
    m_settingLab->move(40, m_titleLab->geometry().bottom() + 1 + 20);
    m_equipmentLab->move(40, m_settingLab->geometry().bottom() + 1 + 50);
    placeRightOf(m_deviceBtn, m_equipmentLab, 10, m_equipmentLab);
    placeRightOf(m_autoAnswerLab, m_deviceBtn, 20, m_equipmentLab);
    placeRightOf(m_autoAnswerBtn, m_autoAnswerLab, 10, m_equipmentLab);
    // The second row starts here, and everything in it is centred on this label instead of on
    // m_equipmentLab.
    m_translateSwitchLab->move(40, m_equipmentLab->geometry().bottom() + 1 + 60);
    placeRightOf(m_translateSwitchBtn, m_translateSwitchLab, 10, m_translateSwitchLab);
    placeRightOf(m_recognizeLanguageLab, m_translateSwitchBtn, 20, m_translateSwitchLab);
    placeRightOf(m_recognizeLanguageBtn, m_recognizeLanguageLab, 10, m_translateSwitchLab);
    placeRightOf(m_translateLanguageLab, m_recognizeLanguageBtn, 20, m_translateSwitchLab);
    placeRightOf(m_translateLanguageBtn, m_translateLanguageLab, 10, m_translateSwitchLab);
    m_startBtn->move((card->width() - m_startBtn->width()) / 2, card->height() - 40 - m_startBtn->height());
}

void AiInterviewSetView::loadSettings() {
    m_deviceBtn->addItems(deviceArr);
    // Entry 1 with the mic relay on is the starting state, and it remains when the stored index is
    // outside the list, such as -1. A stored 0 selects the first entry and turns the relay off.
    m_deviceBtn->setCurrentIndex(1);
    VQGlobalOptionManager::shared().setIsMicRelay(true);
    const int audio = Defaults::value(DefaultsKeys::aiInterViewAudioType());
    if (audio >= 0 && audio < deviceArr.size()) {
        m_deviceBtn->setCurrentIndex(audio);
        VQGlobalOptionManager::shared().setIsMicRelay(audio != 0);
    }
    m_autoAnswerBtn->addItems({QStringLiteral("启用"), QStringLiteral("不启用")});
    m_autoAnswerBtn->setCurrentIndex(startAIModel ? startAIModel->antoAnswerType : 0);
    m_translateSwitchBtn->addItems({QStringLiteral("是"), QStringLiteral("否")});
    const int modelType = startAIModel ? startAIModel->modelType : 0;
    m_translateSwitchBtn->setCurrentIndex(modelType);
    // Entry 0 means that translation is wanted, so the target language is offered only for that
    // value.
    showTranslateLanguage(modelType == 0);
    requestLanguages(1, 4);
    requestLanguages(2, 4);
}

void AiInterviewSetView::showTranslateLanguage(bool shown) {
    m_translateLanguageLab->setVisible(shown);
    m_translateLanguageBtn->setVisible(shown);
}

// isOriginal picks both the list asked for and the box that receives it: 1 is the recognition
// language, and the other value used, 2, the translation language. The two replies may arrive in
// either order because each touches its own list and box. A failed request, or a reply after the
// panel is gone, changes nothing.
void AiInterviewSetView::requestLanguages(int isOriginal, int type) {
    QPointer<AiInterviewSetView> self(this);
    FNetworkTool::shared().request(
        QStringLiteral("/api/language/getlist"), HttpMethod::GET,
        {{"isOriginal", isOriginal}, {"type", type}}, [self, isOriginal](const FResult &result) {
            if (!self || !result.isSuccess())
                return;
            QList<LanguageListModel> list;
            for (const QJsonValue &item : result.result().toArray())
                list << LanguageListModel::fromReply(item);
            if (isOriginal == 1) {
                self->recognizeLanguages = list;
                self->refillLanguages(self->m_recognizeLanguageBtn, list, kRecognizeKey, kRecognizeFallback);
            } else {
                self->translateLanguages = list;
                self->refillLanguages(self->m_translateLanguageBtn, list, kTranslateKey, kTranslateFallback);
            }
        });
}

// Selects the stored language by name, or the fallback name when none is stored, and takes the
// first entry if that name is not offered. The outcome is written back, so a language is stored
// even if the user never opens the box, and a stored one that is no longer offered is replaced. An
// empty list leaves the stored entry as it was.
void AiInterviewSetView::refillLanguages(QComboBox *button, const QList<LanguageListModel> &list,
                                         const QString &key, const QString &fallback) {
    button->clear();
    for (const LanguageListModel &l : list)
        button->addItem(l.name);
    const std::optional<LanguageListModel> stored = Defaults::get(LanguageListModel::key(key));
    const QString wanted = stored ? stored->name : fallback;
    const int found = button->findText(wanted, Qt::MatchExactly);
    if (found >= 0)
        button->setCurrentIndex(found);
    else if (!list.isEmpty())
        button->setCurrentIndex(0);
    // With a non-empty list the current index is either the match or 0, and the box was filled in
    // list order, so it is valid for list.at().
    if (!list.isEmpty())
        Defaults::set(LanguageListModel::key(key), list.at(button->currentIndex()));
}

// Writes the whole model, so its other fields have to be current when one is changed.
void AiInterviewSetView::saveSettings() {
    if (startAIModel)
        Defaults::set(AIInterviewModel::key(), *startAIModel);
}

void AiInterviewSetView::deviceChanged() {
    const int index = m_deviceBtn->currentIndex();
    Defaults::set(DefaultsKeys::aiInterViewAudioType(), index);
    // Must follow the same rule as loadSettings, where only index 0 turns the relay off, or
    // reopening the panel would switch the source.
    VQGlobalOptionManager::shared().setIsMicRelay(index != 0);
}

void AiInterviewSetView::autoAnswerChanged() {
    // When no model is held, the stored one is read before the change, so that saving does not
    // reset the other fields.
    if (!startAIModel)
        startAIModel = loadInterviewSettings();
    startAIModel->antoAnswerType = m_autoAnswerBtn->currentIndex();
    saveSettings();
}

void AiInterviewSetView::translateSwitchChanged() {
    if (!startAIModel)
        startAIModel = loadInterviewSettings();
    const int index = m_translateSwitchBtn->currentIndex();
    startAIModel->modelType = index;
    saveSettings();
    showTranslateLanguage(index == 0);
}

void AiInterviewSetView::recognizeLanguageChanged() {
    const int index = m_recognizeLanguageBtn->currentIndex();
    // An empty box reports index -1, so the range is checked. Rows follow the order of
    // recognizeLanguages, which lets the row number pick the full model to store.
    if (index >= 0 && index < recognizeLanguages.size())
        Defaults::set(LanguageListModel::key(kRecognizeKey), recognizeLanguages.at(index));
}

void AiInterviewSetView::translateLanguageChanged() {
    const int index = m_translateLanguageBtn->currentIndex();
    if (index >= 0 && index < translateLanguages.size())
        Defaults::set(LanguageListModel::key(kTranslateKey), translateLanguages.at(index));
}

void AiInterviewSetView::didTapStart() {
    logPrint(QStringLiteral("开始面试，自动作答：%1，是否翻译：%2")
                 .arg(startAIModel ? startAIModel->antoAnswerType : 0)
                 .arg(startAIModel ? startAIModel->modelType : 0));
    // The block runs while the panel is still attached, and the panel closes even when no block is
    // set.
    if (startBlock)
        startBlock();
    closeAction();
}

// The overlay click, the close image and the start button all end here, so work needed on every
// one of these exits belongs in this method.
void AiInterviewSetView::closeAction() {
    detach();
}
