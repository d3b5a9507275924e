/*
 * Pure decisions for the two speech pages, computed from their arguments without touching a
 * widget. Both entry builders take the same path through LiveSessionRules, a start entry and then
 * a snapshot with the rows, and differ only in title and type.
 */
#include "live/SpeechPageRules.h"

#include "live/LiveSessionRules.h"

QString SpeechPageRules::recognitionTitle(bool isMicRelay) {
    return isMicRelay ? QStringLiteral("语音识别(麦克风)") : QStringLiteral("语音识别(系统)");
}

VQHistoryListModel SpeechPageRules::recognitionEntry(const QString &fileName, bool isMicRelay,
                                                     const QList<VQTranslationHistoryDetailsModel> &rows,
                                                     const QDateTime &now) {
    const VQHistoryListModel start =
        LiveSessionRules::savedSession(fileName, recognitionTitle(isMicRelay), now);
    VQHistoryListModel entry = LiveSessionRules::savedSnapshot(start, rows, now);
    // The type is set on the finished snapshot, so it holds whatever the steps before put there.
    entry.type = 0;
    return entry;
}

VQHistoryListModel SpeechPageRules::headphonesEntry(const QString &fileName,
                                                    const QList<VQTranslationHistoryDetailsModel> &rows,
                                                    const QDateTime &now) {
    const VQHistoryListModel start = LiveSessionRules::savedSession(fileName, kHeadphonesTitle, now);
    VQHistoryListModel entry = LiveSessionRules::savedSnapshot(start, rows, now);
    entry.type = 2;
    return entry;
}

VQTranslationHistoryDetailsModel SpeechPageRules::recognitionRow(const QString &text) {
    VQTranslationHistoryDetailsModel row = VQTranslationHistoryDetailsModel::makeDefault();
    row.sourceText = text;
    return row;
}

int SpeechPageRules::storedIndex(const std::optional<int> &stored, int count, int fallback) {
    // With 2 entries, a stored 1 is kept while 2 or -1 gives the fallback. The fallback itself is
    // not checked against count.
    return stored && *stored >= 0 && *stored < count ? *stored : fallback;
}

bool SpeechPageRules::showsScrollToBottom(int tableHeight, int visibleHeight, int visibleMaxY) {
    // With a table of 500 and a visible part of 300, an end at 480 leaves exactly 20 and no arrow;
    // 479 leaves 21 and shows it.
    return tableHeight > visibleHeight && tableHeight - visibleMaxY > 20;
}
