#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "history/VQHistoryListModel.h"

// The widget-free rules of the speech recognition and headphone interpretation pages: their
// saved sessions, their stored pop-up choices and when their row lists follow new rows.
class SpeechPageRules {
public:
    // "语音识别(麦克风)" or "语音识别(系统)".
    static QString recognitionTitle(bool isMicRelay);
    static inline const QString kHeadphonesTitle = QStringLiteral("耳机翻译");

    // The entries the two pages append at a stop, saved at `now`: index 0, type 0 for speech
    // recognition and 2 for headphone interpretation.
    static VQHistoryListModel recognitionEntry(const QString &fileName, bool isMicRelay,
                                               const QList<VQTranslationHistoryDetailsModel> &rows,
                                               const QDateTime &now);
    static VQHistoryListModel headphonesEntry(const QString &fileName,
                                              const QList<VQTranslationHistoryDetailsModel> &rows,
                                              const QDateTime &now);

    // A row of the speech recognition page: the recognised text, no translation.
    static VQTranslationHistoryDetailsModel recognitionRow(const QString &text);

    // The pop-up index a stored value selects: the value when it is an index of a list of
    // `count` entries, else `fallback`.
    static int storedIndex(const std::optional<int> &stored, int count, int fallback);

    // Whether the scroll-to-bottom arrow shows: more than 20 points of a table of height
    // `tableHeight` lie below the visible part, which is `visibleHeight` high and ends at
    // `visibleMaxY`.
    static bool showsScrollToBottom(int tableHeight, int visibleHeight, int visibleMaxY);
};
