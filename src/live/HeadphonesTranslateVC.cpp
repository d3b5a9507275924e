/*
 * Runs the headphone interpretation page: it picks a language pair, drives the runner and shows
 * its results as rows. The start button flips isPlaying, and togglePlaying() brings the controls
 * and the runner in line with it. Results from the runner update the rows, redraw the list and go
 * out as share frames. Stopping the runner calls back into saveSession(), which reads the rows, so
 * they must stay intact until then. isPlaying follows the button and isRunning() follows the
 * runner, and the two can differ after a dropped session.
 */
#include "live/HeadphonesTranslateVC.h"

#include <QDateTime>
#include <QPointer>

#include "core/Defaults.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "historyui/RowListView.h"
#include "live/SpeechPageRules.h"
#include "live/TranslateEjCell.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "session/HeadphoneRunner.h"
#include "session/LiveSession.h"
#include "uikit/TipTool.h"
#include "uikit/Toast.h"

HeadphonesTranslateVC::HeadphonesTranslateVC(QWidget *parent)
    : SpeechFeaturePage(QStringLiteral("耳机翻译"), QStringLiteral("翻译设置"),
                        {Option{QStringLiteral("原语言"), 120}, Option{QStringLiteral("译语言"), 200},
                         Option{QStringLiteral("字体大小"), 120}},
                        40, kClockTimerName, parent)
    , m_runner(new HeadphoneRunner(session(), this)) {
    followRunner(*m_runner);
    m_runner->setSave([this] { saveSession(); });
    connect(m_runner, &SessionRunner::result, this,
            [this](const QString &source, const QString &translation, bool isFinal) {
                if (isFinal)
                    applyFinalResult(source, translation);
                else
                    applyPartialResult(source, translation);
            });
    // The token fetching gave up: the session stops, the button keeps its look.
    connect(m_runner, &SessionRunner::dropped, this, &HeadphonesTranslateVC::stopInterpretation);
    loadSettings();
}

AzTokenManager *HeadphonesTranslateVC::azTokenManager() const {
    return m_runner->tokens();
}

bool HeadphonesTranslateVC::isRunning() const {
    return m_runner->isActive();
}

// The runner is a child object and is deleted only later, by the base destructor, so it, the rows
// and the save callback are still usable in this body.
HeadphonesTranslateVC::~HeadphonesTranslateVC() {
    // A page that goes without its window's close still ends and keeps its session.
    stopInterpretation();
}

void HeadphonesTranslateVC::loadSettings() {
    showLoading(QStringLiteral("语言加载中..."));
    // List type 1 feeds the source pop-up and type 2 the target one. Each request fills its own
    // pop-up, so one list can be there while the other is not; didTap1() checks for that.
    requestLanguages(1, [this](const QList<LanguageListModel> &list) {
        leftLanguages = list;
        fillLanguages(languageLeftBtn(), leftLanguages, Defaults::get(LanguageListModel::key(kLeftKey)),
                      kDefaultSourceName);
    });
    requestLanguages(2, [this](const QList<LanguageListModel> &list) {
        rightLanguages = list;
        fillLanguages(languageRightBtn(), rightLanguages, Defaults::get(LanguageListModel::key(kRightKey)),
                      kDefaultTargetName);
    });
    loadSizeChoice(kSizeKey);
    VQGlobalOptionManager::shared().setIsMicRelay(true);
    // QComboBox emits activated only for a choice by the user, so filling a pop-up from code does
    // not overwrite the stored language.
    connect(languageLeftBtn(), &QComboBox::activated, this, &HeadphonesTranslateVC::toSelct);
    connect(languageRightBtn(), &QComboBox::activated, this, &HeadphonesTranslateVC::toSelct1);
    connect(sizeBtn(), &QComboBox::activated, this, &HeadphonesTranslateVC::toSelct2);
}

void HeadphonesTranslateVC::toSelct(int index) {
    // The index comes from the pop-up but is used on the list, so one outside the list stores
    // nothing.
    if (index >= 0 && index < leftLanguages.size())
        Defaults::set(LanguageListModel::key(kLeftKey), leftLanguages.at(index));
}

void HeadphonesTranslateVC::toSelct1(int index) {
    if (index >= 0 && index < rightLanguages.size())
        Defaults::set(LanguageListModel::key(kRightKey), rightLanguages.at(index));
}

void HeadphonesTranslateVC::toSelct2(int index) {
    applySizeChoice(index, kSizeKey);
}

void HeadphonesTranslateVC::didTap1() {
    const int left = languageLeftBtn()->currentIndex();
    const int right = languageRightBtn()->currentIndex();
    // Checked only on the way to playing, so a click can stop a session whatever the pop-ups hold.
    // An empty pop-up has currentIndex() -1, which the `< 0` tests catch.
    if (!isPlaying && (left < 0 || left >= leftLanguages.size() || right < 0 || right >= rightLanguages.size())) {
        // A list has not arrived (or failed): say so on the page, start nothing.
        TipTool::shared().show(this, QStringLiteral("请先选择语言"), 2000);
        return;
    }
    // Flipped first, because togglePlaying() acts on the new value. After a dropped session it is
    // still true, so the next click only resets the controls and the one after that starts again.
    isPlaying = !isPlaying;
    togglePlaying();
}

void HeadphonesTranslateVC::togglePlaying() {
    coverToggle(isPlaying);
    setStartTitle(isPlaying);
    // The pop-ups are locked while playing, since the pair is handed to the runner only at the
    // start.
    languageLeftBtn()->setEnabled(!isPlaying);
    languageRightBtn()->setEnabled(!isPlaying);
    if (isPlaying)
        startInterpretation();
    else
        stopInterpretation();
}

void HeadphonesTranslateVC::startInterpretation() {
    const int left = languageLeftBtn()->currentIndex();
    const int right = languageRightBtn()->currentIndex();
    if (left < 0 || left >= leftLanguages.size() || right < 0 || right >= rightLanguages.size()) {
        // Nothing to translate from or into: a list has not arrived or failed.
        isPlaying = false;
        // Calls back into the caller with isPlaying false, which takes the stop branch, so the
        // recursion ends after one step. It also unlocks the pop-ups and resets the title; the
        // idle runner is left alone.
        togglePlaying();
        showToast(QStringLiteral("请先选择语言"));
        return;
    }
    // Cleared at the start and not at the stop, because saving at the stop reads these rows and
    // they stay on the page afterwards.
    rows.reset();
    resetRows();
    leftModel = leftLanguages.at(left);
    rightModel = rightLanguages.at(right);
    // A route that cannot be prepared is not reported: the session runs on the devices as they are.
    m_runner->start({leftModel, rightModel}, false);
}

void HeadphonesTranslateVC::applyPartialResult(const QString &sourceText, const QString &translation) {
    // Only a result with both texts empty is dropped; one that has just the source or just the
    // translation still updates the row.
    if (sourceText.isEmpty() && translation.isEmpty())
        return;
    rows.applyTranslationResult(sourceText, translation, false);
    reloadRows();
    sendShareFrame(sourceText, translation, false);
}

void HeadphonesTranslateVC::applyFinalResult(const QString &sourceText, const QString &translation) {
    if (sourceText.isEmpty() && translation.isEmpty())
        return;
    // The `true` marks the result as final for the rows here and as a whole sentence for the share
    // frame below.
    rows.applyTranslationResult(sourceText, translation, true);
    reloadRows();
    sendShareFrame(sourceText, translation, true);
}

void HeadphonesTranslateVC::sendShareFrame(const QString &sourceText, const QString &translation,
                                           bool isSentence) {
    LiveSession::shareFrame(sourceText, translation, isSentence);
}

void HeadphonesTranslateVC::endSession() {
    // Goes through the button's path, so the title and the pop-ups are reset along with the
    // runner. Without the check an idle page would start a session here.
    if (isPlaying)
        didTap1();
}

QWidget *HeadphonesTranslateVC::cellForRow(int row, QWidget *reusable) {
    auto *cell = qobject_cast<TranslateEjCell *>(reusable);
    // qobject_cast gives null both for no widget and for a widget of another type, so either case
    // gets a new cell.
    if (!cell)
        cell = new TranslateEjCell;
    cell->setModel(rows.dataArr.at(row));
    // Set on each call, as a reused cell may still carry the font from before a size change.
    cell->sourceLab()->setFont(rowFont());
    cell->targetLab()->setFont(rowFont());
    return cell;
}

void HeadphonesTranslateVC::stopInterpretation() {
    // The button, a dropped token and the destructor all end here, and the check lets a later one
    // pass without stopping again.
    if (m_runner->isActive())
        m_runner->stop(); // saves through saveSession
}

// Called by the runner through the callback set in the constructor. The entry is stamped with the
// time of saving, not of the start.
void HeadphonesTranslateVC::saveSession() {
    LiveSession::appendSaved(
        SpeechPageRules::headphonesEntry(fileName, rows.dataArr, QDateTime::currentDateTime()));
}
