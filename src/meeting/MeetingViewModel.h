#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"
#include "core/MeetingSettingsModel.h"
#include "meeting/MeetingSubtitleItem.h"

class GRDBDataManager;

// The state of the meeting window apart from its views: the source and target language lists
// with the four stored language choices, the lines of both parties (partial results merged
// into the line they grow) and the running meeting's history record, written line by line.
// Main thread only.
class MeetingViewModel : public QObject {
    Q_OBJECT
public:
    // The stored language choices.
    static inline const QString kMineSourceKey = QStringLiteral("meetingLeftLanguage");
    static inline const QString kMineTargetKey = QStringLiteral("meetingRightLanguage");
    static inline const QString kOtherSourceKey = QStringLiteral("meetingOtherLeftLanguage");
    static inline const QString kOtherTargetKey = QStringLiteral("meetingOtherRightLanguage");

    explicit MeetingViewModel(QObject *parent = nullptr);

    std::function<void()> onLanguagesChanged;
    std::function<void(const MeetingSettingsModel &)> onSettingsChanged;
    std::function<void()> onItemsChanged;

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    QList<MeetingSubtitleItem> mineItems;
    QList<MeetingSubtitleItem> otherItems;
    qint64 historyId = 0;
    bool hasMinePreview = false;
    bool hasOtherPreview = false;

    // GET /api/language/getlist for the source (1) or target (2) list.
    void requestLanguages(int isOriginal);
    void handleLanguageReply(const FResult &reply, int isOriginal);

    void selectMineSourceLanguage(int index);
    void selectMineTargetLanguage(int index);
    void selectOtherSourceLanguage(int index);
    void selectOtherTargetLanguage(int index);
    void swapMineLanguages();
    void swapOtherLanguages();

    // Empties both lists, creates the meeting's history record and fires onItemsChanged.
    void beginMeeting(const QString &fileName);
    MeetingSubtitleItem makeSubtitleItem(MeetingSide side, const QString &source, const QString &result) const;
    // Merges a result into its side's list: it replaces that side's open partial line or
    // starts a new one; a final result closes the line.
    void upsertItem(const MeetingSubtitleItem &item, bool isFinal);
    // Writes a final line to the meeting's history record (none without a record).
    void saveFinalLine(const MeetingSubtitleItem &item);
    static MeetingSettingsModel loadMeetingSettings();

    const QList<MeetingSubtitleItem> &items(MeetingSide side) const;

    // --- language rules ---
    // The four choices of a meeting: each side's source and target.
    struct MeetingLanguages {
        LanguageListModel mineSource;
        LanguageListModel mineTarget;
        LanguageListModel otherSource;
        LanguageListModel otherTarget;
    };
    // The four stored choices, or nothing when any is missing.
    static std::optional<MeetingLanguages> storedLanguages();
    static std::optional<LanguageListModel> storedLanguage(const QString &key);
    static void storeLanguage(const QString &key, const LanguageListModel &language);
    static LanguageListModel builtInDefault(const QString &key);
    // Equal name and both codes (the first letters never count).
    static bool isExactlyEqual(const LanguageListModel &a, const LanguageListModel &b);
    static std::optional<LanguageListModel> findExactLanguage(const QList<LanguageListModel> &list,
                                                              const LanguageListModel &language);
    // Exactly equal, else the first entry with both codes equal.
    static std::optional<LanguageListModel> findMatchingLanguage(const QList<LanguageListModel> &list,
                                                                 const LanguageListModel &language);
    static void appendLanguageIfMissing(QList<LanguageListModel> &list,
                                        const std::optional<LanguageListModel> &language);
    static QList<LanguageListModel> completeLeftLanguages(QList<LanguageListModel> fetched);
    static QList<LanguageListModel> completeRightLanguages(QList<LanguageListModel> fetched);
    static void restoreLanguageChoice(const QString &key, const QList<LanguageListModel> &list);

    // Where the history goes (the shared store unless a test gives its own).
    void setDataManager(GRDBDataManager *manager) { m_dataManager = manager; }

private:
    void select(const QString &key, const QList<LanguageListModel> &list, int index);
    void swap(const QString &sourceKey, const QString &targetKey);
    GRDBDataManager &dataManager() const;

    GRDBDataManager *m_dataManager = nullptr;
};
