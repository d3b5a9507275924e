#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/AIInterviewModel.h"
#include "ai/StreamModel.h"
#include "core/LanguageListModel.h"
#include "history/HistoryRecord.h"
#include "history/TranslationDetailRecord.h"
#include "history/VQTranslationHistoryDetailsModel.h"

// The rules of the interview's questions and answers, without widgets: the rows of recognised
// sentences, the text box of manual mode, the answers asked for and the identifiers that tie
// each stored sentence to its answer. The window shows what this holds and writes what it
// returns to the history store.
class InterviewQA {
public:
    InterviewQA(std::optional<AIInterviewModel> settings, std::optional<LanguageListModel> recognizeLanguage,
                std::optional<LanguageListModel> translateLanguage, qint64 nowSeconds);

    // Manual layout (text box, "回答", Command+K): a record whose antoAnswerType is 1.
    bool isManualLayout() const;
    // Every finished sentence is asked at once: a record whose antoAnswerType is 0.
    bool answersAutomatically() const;
    // Speech is translated as well: a record whose modelType is 0.
    bool translates() const;

    // What a finished sentence leads to: its detail row, and the question to ask now (automatic
    // mode) or nothing (manual mode: the sentence went into the text box).
    struct Finished {
        TranslationDetailRecord detail;
        std::optional<QString> ask;
    };
    void partialSentence(const QString &sentence, const QString &translation);
    Finished finalSentence(const QString &sentence, const QString &translation, double nowSeconds);

    // One answer asked for: appended to the answers, with the current identifier, which is then
    // renewed (never twice the same, even within one second).
    std::shared_ptr<StreamModel> ask(const QString &question, qint64 nowSeconds);
    // Manual send: absent when the box is empty; otherwise the answers are emptied, the box is
    // emptied and the box's text is asked.
    std::shared_ptr<StreamModel> answerFromTextBox(qint64 nowSeconds);

    // The session's row of "historys".
    HistoryRecord historyRecord(const QString &fileName, double nowSeconds, const QString &nowText) const;

    static QString clockText(qint64 seconds);
    static qint64 nextStreamId(qint64 previous, qint64 nowSeconds);

    const QList<VQTranslationHistoryDetailsModel> &topArr() const { return m_topArr; }
    const std::optional<VQTranslationHistoryDetailsModel> &centerModel() const { return m_centerModel; }
    const QList<std::shared_ptr<StreamModel>> &streamModels() const { return m_streamModels; }
    qint64 streamID() const { return m_streamID; }
    std::optional<qint64> historyId;
    QString textBox;

    const std::optional<AIInterviewModel> &settings() const { return m_settings; }
    const std::optional<LanguageListModel> &recognizeLanguage() const { return m_recognize; }
    const std::optional<LanguageListModel> &translateLanguage() const { return m_translate; }

private:
    VQTranslationHistoryDetailsModel row(const QString &sentence, const QString &translation) const;

    std::optional<AIInterviewModel> m_settings;
    std::optional<LanguageListModel> m_recognize;
    std::optional<LanguageListModel> m_translate;
    QList<VQTranslationHistoryDetailsModel> m_topArr;
    std::optional<VQTranslationHistoryDetailsModel> m_centerModel;
    QList<std::shared_ptr<StreamModel>> m_streamModels;
    qint64 m_streamID;
};
