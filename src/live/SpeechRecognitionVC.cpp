/*
 * Runs one recognition session at a time from the start button to the saved entry. A click flips
 * isPlaying, and toggleRecognitionState then brings the controls and the runner in line with it.
 * Results from the runner either replace the spoken line or become rows in dataArr, which the list
 * reads back through cellForRow. At a stop the runner calls the save function, which still needs
 * fileName and dataArr, so both must outlive that call. hasPreparedAudioRoute marks a session that
 * has started and not yet been stopped.
 */
#include "live/SpeechRecognitionVC.h"

#include <QDateTime>
#include <QPointer>

#include "core/Defaults.h"
#include "platform/log/LogPrint.h"
#include "core/MCGCDTimer.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "historyui/RowListView.h"
#include "live/SpeechPageRules.h"
#include "live/TranslateSbCell.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/MainQueue.h"
#include "session/LiveSession.h"
#include "session/CloudRunner.h"
#include "uikit/TipTool.h"
#include "uikit/Toast.h"

namespace {

// Keeps a missing key apart from a stored 0, which is a real choice here: the system's sound.
std::optional<int> storedInteger(const QString &key) {
    if (!UserDefaults::standard().contains(key))
        return std::nullopt;
    return int(UserDefaults::standard().integer(key));
}

} // namespace

SpeechRecognitionVC::SpeechRecognitionVC(QWidget *parent)
    : SpeechFeaturePage(QStringLiteral("语音识别"), QStringLiteral("识别设置"),
                        {Option{QStringLiteral("音源设备"), 120}, Option{QStringLiteral("语种"), 200},
                         Option{QStringLiteral("字体大小"), 120}},
                        80, kClockTimerName, parent)
    , m_runner(new CloudRunner(session(), CloudRunner::Mode::recognition, this)) {
    followRunner(*m_runner);
    // The runner calls this back during its stop, so stopRecognition never saves by itself.
    m_runner->setSave([this] { saveRecognitionRecord(); });
    // The second text of a result is ignored, since the page shows recognised text only.
    connect(m_runner, &SessionRunner::result, this,
            [this](const QString &text, const QString &, bool isFinal) { applyResult(text, isFinal); });
    setupRecognitionPage();
}

// The body runs before the members are destroyed, so the save can still read dataArr.
SpeechRecognitionVC::~SpeechRecognitionVC() {
    // A page that goes without its window's close still ends and keeps its session.
    stopRecognition();
}

void SpeechRecognitionVC::setupRecognitionPage() {
    showLoading(QStringLiteral("语言加载中..."));
    requestLanguageList();

    const std::optional<int> source = storedInteger(kAudioSourceKey);
    fillTitles(deviceBtn(), deviceArr);
    loadSizeChoice(kSizeKey);

    // The microphone is the default, set in both the pop-up and the shared option so the two
    // agree. A stored 0 then switches both to system sound, while a stored value outside the list,
    // such as 5, gives index 1 again.
    deviceBtn()->setCurrentIndex(1);
    VQGlobalOptionManager::shared().setIsMicRelay(true);
    if (source) {
        const int index = SpeechPageRules::storedIndex(source, int(deviceArr.size()), 1);
        deviceBtn()->setCurrentIndex(index);
        VQGlobalOptionManager::shared().setIsMicRelay(index != 0);
    }

    // The activated signal comes only from the user's choice, so the indexes set by code above and
    // by a later language reload are not written back to the defaults.
    connect(deviceBtn(), &QComboBox::activated, this, &SpeechRecognitionVC::toSelct);
    connect(languageBtn(), &QComboBox::activated, this, &SpeechRecognitionVC::toSelct1);
    connect(sizeBtn(), &QComboBox::activated, this, &SpeechRecognitionVC::toSelct2);
}

void SpeechRecognitionVC::requestLanguageList() {
    requestLanguages(1, [this](const QList<LanguageListModel> &list) {
        leftLanguages = list;
        reloadLanguagePopup();
    });
}

// The stored language is read anew at each fill, so a choice made earlier is selected again when a
// list arrives.
void SpeechRecognitionVC::reloadLanguagePopup() {
    fillLanguages(languageBtn(), leftLanguages, Defaults::get(LanguageListModel::key(kLanguageKey)),
                  kDefaultLanguageName);
}

void SpeechRecognitionVC::toSelct(int index) {
    logPrint(QStringLiteral("音源设备: %1").arg(index));
    UserDefaults::standard().setValue(kAudioSourceKey, index);
    // Index 0 is the system's sound and index 1 the microphone, following the order of deviceArr.
    VQGlobalOptionManager::shared().setIsMicRelay(index != 0);
}

void SpeechRecognitionVC::toSelct1(int index) {
    if (index >= 0 && index < leftLanguages.size())
        Defaults::set(LanguageListModel::key(kLanguageKey), leftLanguages.at(index));
}

void SpeechRecognitionVC::toSelct2(int index) {
    applySizeChoice(index, kSizeKey);
}

// The language check applies to a start only. A stop must go through even if the language list has
// since become empty.
void SpeechRecognitionVC::didTap1() {
    const int language = languageBtn()->currentIndex();
    if (!isPlaying && (language < 0 || language >= leftLanguages.size())) {
        // A list has not arrived (or failed): say so on the page, start nothing.
        TipTool::shared().show(this, QStringLiteral("请先选择语种"), 2000);
        return;
    }
    isPlaying = !isPlaying;
    toggleRecognitionState();
}

// Expects isPlaying to hold the new state already. The source and the language are locked while a
// session runs; the font size stays free, as it only affects drawing.
void SpeechRecognitionVC::toggleRecognitionState() {
    coverToggle(isPlaying);
    setStartTitle(isPlaying);
    deviceBtn()->setEnabled(!isPlaying);
    languageBtn()->setEnabled(!isPlaying);
    if (isPlaying)
        startRecognition();
    else
        stopRecognition();
}

void SpeechRecognitionVC::startRecognition() {
    const int index = languageBtn()->currentIndex();
    if (index < 0 || index >= leftLanguages.size()) {
        // Nothing to recognise in: the list has not arrived or failed.
        isPlaying = false;
        // Running the toggle again with isPlaying false puts the button and pop-ups back. The
        // stopRecognition it reaches returns at once, because hasPreparedAudioRoute is still
        // false, so nothing is saved.
        toggleRecognitionState();
        showToast(QStringLiteral("请先选择语种"));
        return;
    }
    const LanguageListModel language = leftLanguages.at(index);
    if (!m_runner->start({language, {}})) {
        isPlaying = false;
        toggleRecognitionState();
        showToast(QStringLiteral("音频设备配置失败，请检查音频设备后重新开始"));
        return;
    }
    // From here a stop has something to end. The old rows are dropped only now, after the runner
    // has started, so a failed start leaves the last session's rows on the page. They must be gone
    // before resetRows, which reads the row count again.
    hasPreparedAudioRoute = true;
    dataArr.clear();
    resetRows();
    leftModel = language;
}

// Interim texts overwrite one another in the foot label; only a final one adds a row, and so only
// final texts are saved.
void SpeechRecognitionVC::applyResult(const QString &text, bool isFinal) {
    if (isFinal)
        appendFinalSentence(text);
    else
        showSpokenText(text);
}

void SpeechRecognitionVC::appendFinalSentence(const QString &text) {
    // The line heard so far is now a row of its own: it leaves the centre line.
    showSpokenText(QString());
    dataArr << SpeechPageRules::recognitionRow(text);
    refreshRecognitionRows();
    shareSentence(text);
}

void SpeechRecognitionVC::shareSentence(const QString &text) {
    LiveSession::shareFrame(text, QString(), true);
}

// Goes through the click handler so that the button and pop-ups are reset too. The check is needed
// because that handler toggles: without it, a call with no session running would start one.
void SpeechRecognitionVC::endSession() {
    if (isPlaying)
        didTap1();
}

QWidget *SpeechRecognitionVC::cellForRow(int row, QWidget *reusable) {
    auto *cell = qobject_cast<TranslateSbCell *>(reusable);
    // The cast is null both when there is no cell to reuse and when it is of another class; either
    // way a new cell is made.
    if (!cell)
        cell = new TranslateSbCell;
    const VQTranslationHistoryDetailsModel &model = dataArr.at(row);
    cell->setModel(model);
    cell->sourceLab()->setText(model.sourceText);
    // Set at each call, so reused cells also take up a newly chosen size.
    cell->sourceLab()->setFont(rowFont());
    return cell;
}

void SpeechRecognitionVC::stopRecognition() {
    if (!hasPreparedAudioRoute)
        return;
    // Cleared before the runner stops, so a call arriving during the stop, or a later one from the
    // destructor, returns above and cannot save twice.
    hasPreparedAudioRoute = false;
    m_runner->stop(); // saves through saveRecognitionRecord
    // Must follow the stop: the save returns without an entry when fileName is empty.
    fileName.clear();
    session().clearFileName();
}

void SpeechRecognitionVC::saveRecognitionRecord() {
    // No name means that capture never began, so there is no recording to keep or discard.
    if (fileName.isEmpty())
        return;
    // The recording is ended first, whether it is then discarded or kept with its entry.
    session().stopRecording();
    if (dataArr.isEmpty()) {
        session().discardRecording();
        return;
    }
    LiveSession::appendSaved(SpeechPageRules::recognitionEntry(
        fileName, VQGlobalOptionManager::shared().isMicRelay(), dataArr, QDateTime::currentDateTime()));
}
