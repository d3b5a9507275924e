/*
 * Holds the data of a two-sided translated meeting: four language choices kept in Defaults, one
 * subtitle list per side and the id of the history record being written. A language reply is moved
 * to the main queue, completed with built-in and stored entries, and then used to settle the
 * stored choices before listeners are told. For the lines, beginMeeting has to come first, because
 * it empties both lists and obtains the history id under which saveFinalLine stores. A line is
 * built by makeSubtitleItem, placed in its side's list by upsertItem and written to the database
 * separately by saveFinalLine.
 */
#include "meeting/MeetingViewModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>

#include "core/Defaults.h"
#include "history/CurrentTimeString.h"
#include "history/GRDBDataManager.h"
#include "history/HistoryRecord.h"
#include "history/TranslationDetailRecord.h"
#include "platform/dispatch/MainQueue.h"

namespace {
// Written to both the billType and the type of a meeting's record, so the two stay equal.
constexpr qint64 kMeetingBillType = 22;

double nowSeconds() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}
} // namespace

MeetingViewModel::MeetingViewModel(QObject *parent)
    : QObject(parent) {}

// Looked up again at every call, so a manager set later takes effect from the next insert.
GRDBDataManager &MeetingViewModel::dataManager() const {
    return m_dataManager ? *m_dataManager : GRDBDataManager::shared();
}

// ---------------------------------------------------------------- languages

void MeetingViewModel::requestLanguages(int isOriginal) {
    // The reply can arrive after this object is gone, so the callbacks hold a guarded pointer
    // instead of a bare this.
    QPointer<MeetingViewModel> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/language/getlist"), HttpMethod::GET,
                                   {{QStringLiteral("type"), 4}, {QStringLiteral("isOriginal"), isOriginal}},
                                   [self, isOriginal](const FResult &reply) {
                                       if (!self)
                                           return;
                                       // The lists and the change callback are touched only after
                                       // this hop to the main queue. The pointer is tested again
                                       // inside, since the object may be destroyed between
                                       // queueing and running.
                                       mainQueue().async(self, [self, reply, isOriginal] {
                                           if (self)
                                               self->handleLanguageReply(reply, isOriginal);
                                       });
                                   });
}

// A failed or non-array reply counts as an empty list: the previous list is still replaced, by the
// built-in and stored languages alone, and listeners are still notified.
void MeetingViewModel::handleLanguageReply(const FResult &reply, int isOriginal) {
    QList<LanguageListModel> fetched;
    if (reply.isSuccess() && reply.result().isArray()) {
        for (const QJsonValue &item : reply.result().toArray())
            fetched.append(LanguageListModel::fromReply(item));
    }
    // The value 1 fills the source list shared by both sides; any other value fills the shared
    // target list. The list must be complete before the choices are restored, because they are
    // looked up in it.
    if (isOriginal == 1) {
        leftLanguages = completeLeftLanguages(fetched);
        restoreLanguageChoice(kMineSourceKey, leftLanguages);
        restoreLanguageChoice(kOtherSourceKey, leftLanguages);
    } else {
        rightLanguages = completeRightLanguages(fetched);
        restoreLanguageChoice(kMineTargetKey, rightLanguages);
        restoreLanguageChoice(kOtherTargetKey, rightLanguages);
    }
    if (onLanguagesChanged)
        onLanguagesChanged();
}

std::optional<LanguageListModel> MeetingViewModel::storedLanguage(const QString &key) {
    return Defaults::get(LanguageListModel::key(key));
}

// All four choices or nothing: one missing key gives nullopt, so a caller never gets a half-filled
// set.
std::optional<MeetingViewModel::MeetingLanguages> MeetingViewModel::storedLanguages() {
    const auto mineSource = storedLanguage(kMineSourceKey);
    const auto mineTarget = storedLanguage(kMineTargetKey);
    const auto otherSource = storedLanguage(kOtherSourceKey);
    const auto otherTarget = storedLanguage(kOtherTargetKey);
    if (!mineSource || !mineTarget || !otherSource || !otherTarget)
        return std::nullopt;
    return MeetingLanguages{*mineSource, *mineTarget, *otherSource, *otherTarget};
}

void MeetingViewModel::storeLanguage(const QString &key, const LanguageListModel &language) {
    Defaults::set(LanguageListModel::key(key), language);
}

// The final return serves kOtherTargetKey and also any key not tested above it.
LanguageListModel MeetingViewModel::builtInDefault(const QString &key) {
    if (key == kMineSourceKey)
        return {QStringLiteral("Z"), QStringLiteral("中文（普通话，简体）"), QStringLiteral("zh-CN"), QStringLiteral("zh-Hans")};
    if (key == kMineTargetKey)
        return {QStringLiteral("Y"), QStringLiteral("英语"), QStringLiteral("en-US"), QStringLiteral("en")};
    if (key == kOtherSourceKey)
        return {QStringLiteral("Y"), QStringLiteral("英语（美国）"), QStringLiteral("en-US"), QStringLiteral("en")};
    return {QStringLiteral("J"), QStringLiteral("简体中文"), QStringLiteral("zh-CN"), QStringLiteral("zh-Hans")};
}

// Compares the name and both keys; a difference elsewhere in the model doesn't count.
bool MeetingViewModel::isExactlyEqual(const LanguageListModel &a, const LanguageListModel &b) {
    return a.name == b.name && a.originalKey == b.originalKey && a.translationKey == b.translationKey;
}

std::optional<LanguageListModel> MeetingViewModel::findExactLanguage(const QList<LanguageListModel> &list,
                                                                     const LanguageListModel &language) {
    for (const LanguageListModel &entry : list) {
        if (isExactlyEqual(entry, language))
            return entry;
    }
    return std::nullopt;
}

// Falls back to the two keys when no entry also has the same name, because the source and target
// lists may name one language differently. The first such entry in list order wins.
std::optional<LanguageListModel> MeetingViewModel::findMatchingLanguage(const QList<LanguageListModel> &list,
                                                                        const LanguageListModel &language) {
    if (auto exact = findExactLanguage(list, language))
        return exact;
    for (const LanguageListModel &entry : list) {
        if (entry.originalKey == language.originalKey && entry.translationKey == language.translationKey)
            return entry;
    }
    return std::nullopt;
}

// An empty optional is skipped, so a choice that was never stored can be passed in directly.
void MeetingViewModel::appendLanguageIfMissing(QList<LanguageListModel> &list,
                                               const std::optional<LanguageListModel> &language) {
    if (language && !findExactLanguage(list, *language))
        list.append(*language);
}

// Fetched entries keep their order and missing ones go at the end. With nothing fetched or stored,
// the list has two entries: the built-in sources of the two sides.
QList<LanguageListModel> MeetingViewModel::completeLeftLanguages(QList<LanguageListModel> fetched) {
    appendLanguageIfMissing(fetched, builtInDefault(kMineSourceKey));
    appendLanguageIfMissing(fetched, builtInDefault(kOtherSourceKey));
    appendLanguageIfMissing(fetched, storedLanguage(kMineSourceKey));
    appendLanguageIfMissing(fetched, storedLanguage(kOtherSourceKey));
    return fetched;
}

QList<LanguageListModel> MeetingViewModel::completeRightLanguages(QList<LanguageListModel> fetched) {
    appendLanguageIfMissing(fetched, builtInDefault(kMineTargetKey));
    appendLanguageIfMissing(fetched, builtInDefault(kOtherTargetKey));
    appendLanguageIfMissing(fetched, storedLanguage(kMineTargetKey));
    appendLanguageIfMissing(fetched, storedLanguage(kOtherTargetKey));
    return fetched;
}

// Stores the default when nothing was stored before, so once both lists have been handled
// storedLanguages() can find all four keys. If the wanted language isn't in the list, the stored
// value stays as it is.
void MeetingViewModel::restoreLanguageChoice(const QString &key, const QList<LanguageListModel> &list) {
    const LanguageListModel wanted = storedLanguage(key).value_or(builtInDefault(key));
    if (auto choice = findExactLanguage(list, wanted))
        storeLanguage(key, *choice);
}

// An index outside the list, such as the -1 of a combo box without a selection, leaves the stored
// choice alone.
void MeetingViewModel::select(const QString &key, const QList<LanguageListModel> &list, int index) {
    if (index >= 0 && index < list.size())
        storeLanguage(key, list.at(index));
}

void MeetingViewModel::selectMineSourceLanguage(int index) {
    select(kMineSourceKey, leftLanguages, index);
}

void MeetingViewModel::selectMineTargetLanguage(int index) {
    select(kMineTargetKey, rightLanguages, index);
}

void MeetingViewModel::selectOtherSourceLanguage(int index) {
    select(kOtherSourceKey, leftLanguages, index);
}

void MeetingViewModel::selectOtherTargetLanguage(int index) {
    select(kOtherTargetKey, rightLanguages, index);
}

// Each language has to be found in the opposite list. With the built-in entries, the target 英语 has
// no exact match among the sources, but its keys en-US and en lead to 英语（美国）, while the source
// 中文（普通话，简体） becomes the target 简体中文.
void MeetingViewModel::swap(const QString &sourceKey, const QString &targetKey) {
    const std::optional<LanguageListModel> source = storedLanguage(sourceKey);
    const std::optional<LanguageListModel> target = storedLanguage(targetKey);
    if (!source || !target)
        return;
    const std::optional<LanguageListModel> newSource = findMatchingLanguage(leftLanguages, *target);
    const std::optional<LanguageListModel> newTarget = findMatchingLanguage(rightLanguages, *source);
    // Both lookups finish before either store, so a language missing from one list cancels the
    // swap instead of leaving both keys on the same language.
    if (!newSource || !newTarget)
        return;
    storeLanguage(sourceKey, *newSource);
    storeLanguage(targetKey, *newTarget);
}

void MeetingViewModel::swapMineLanguages() {
    swap(kMineSourceKey, kMineTargetKey);
}

void MeetingViewModel::swapOtherLanguages() {
    swap(kOtherSourceKey, kOtherTargetKey);
}

// ---------------------------------------------------------------- lines and history

void MeetingViewModel::beginMeeting(const QString &fileName) {
    mineItems.clear();
    otherItems.clear();
    historyId = 0;
    hasMinePreview = false;
    hasOtherPreview = false;

    // Read once, so the numeric and the formatted time of the record describe the same moment.
    const double now = nowSeconds();
    HistoryRecord record;
    record.title = QStringLiteral("会议翻译");
    record.timeStr = now;
    record.fileName = fileName;
    record.billType = kMeetingBillType;
    // The record names only the user's own language pair; the other side's pair isn't saved in it.
    if (auto source = storedLanguage(kMineSourceKey))
        record.sourceLanguage = source->name;
    if (auto target = storedLanguage(kMineTargetKey))
        record.resultLanguage = target->name;
    record.index = 0;
    record.count = 0;
    record.time = QDateTime::fromMSecsSinceEpoch(qint64(now * 1000)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    record.type = kMeetingBillType;
    // A failed insert leaves 0, which makes saveFinalLine skip its work while the subtitle lists
    // keep filling.
    historyId = dataManager().insertHistory(record).value_or(0);

    if (onItemsChanged)
        onItemsChanged();
}

// Settings are loaded for each line, so a changed speaker name applies from the next one. The
// trimmed name goes before the source text only: "Host" and "hello" give "Host:hello", and a blank
// name adds no colon.
MeetingSubtitleItem MeetingViewModel::makeSubtitleItem(MeetingSide side, const QString &source,
                                                       const QString &result) const {
    const MeetingSettingsModel settings = loadMeetingSettings();
    const QString name =
        (side == MeetingSide::mine ? settings.mine.speakerName : settings.other.speakerName).trimmed();
    MeetingSubtitleItem item;
    item.side = side;
    item.sourceText = name.isEmpty() ? source : name + QLatin1Char(':') + source;
    item.resultText = result;
    return item;
}

// While a side's preview flag is set, its last entry is provisional and gets overwritten. Partial
// "he", partial "hello" and final "hello." thus leave one entry, and the next partial starts a
// second. A final without a preview is appended. Each side has its own flag, so interleaved speech
// can't overwrite the other side's line.
void MeetingViewModel::upsertItem(const MeetingSubtitleItem &item, bool isFinal) {
    QList<MeetingSubtitleItem> &list = item.side == MeetingSide::mine ? mineItems : otherItems;
    bool &preview = item.side == MeetingSide::mine ? hasMinePreview : hasOtherPreview;
    if (preview && !list.isEmpty())
        list.last() = item;
    else
        list.append(item);
    preview = !isFinal;
}

// Doesn't check whether the line is final, so the caller must pass each finished line once; a
// partial would become a row of its own. The source text is stored with its speaker prefix.
void MeetingViewModel::saveFinalLine(const MeetingSubtitleItem &item) {
    if (historyId <= 0)
        return;
    const double now = nowSeconds();
    TranslationDetailRecord line;
    line.historyId = historyId;
    line.time = currentTimeString();
    line.timeStr = now;
    line.sourceText = item.sourceText;
    line.resultText = item.resultText;
    line.sourceColor = QStringLiteral("#f9f9f9");
    line.resultColor = QStringLiteral("#f9f9f9");
    // The side's enum number is what tells the two parties apart in the stored rows, so
    // renumbering MeetingSide would change the meaning of existing history.
    line.streamID = static_cast<qint64>(item.side);
    line.aiResultText = QString();
    dataManager().insertDetail(line);
}

MeetingSettingsModel MeetingViewModel::loadMeetingSettings() {
    return MeetingSettingsModel::load();
}

// Returns the live list, not a copy: later upsertItem and beginMeeting calls change what the
// reference shows.
const QList<MeetingSubtitleItem> &MeetingViewModel::items(MeetingSide side) const {
    return side == MeetingSide::mine ? mineItems : otherItems;
}
