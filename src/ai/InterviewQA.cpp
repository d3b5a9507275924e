/*
 * Holds the state of one interview session: the sentence still being spoken in m_centerModel, the
 * finished ones in m_topArr and the requested answers in m_streamModels. finalSentence() moves a
 * sentence from the first to the second and either returns it as a question or adds it to textBox.
 * It stamps the detail with the current m_streamID, and ask() gives that same number to the answer
 * before renewing it, so a question has to be asked before the next sentence is finished if each
 * is to have its own answer.
 */
#include "ai/InterviewQA.h"

#include <algorithm>

InterviewQA::InterviewQA(std::optional<AIInterviewModel> settings,
                         std::optional<LanguageListModel> recognizeLanguage,
                         std::optional<LanguageListModel> translateLanguage, qint64 nowSeconds)
    : m_settings(std::move(settings))
    , m_recognize(std::move(recognizeLanguage))
    , m_translate(std::move(translateLanguage))
    , m_streamID(nowSeconds) {}

// False without settings, as answersAutomatically() is too, so the two are not opposites.
bool InterviewQA::isManualLayout() const {
    return m_settings && m_settings->antoAnswerType == 1;
}

bool InterviewQA::answersAutomatically() const {
    return m_settings && m_settings->antoAnswerType == 0;
}

bool InterviewQA::translates() const {
    return m_settings && m_settings->modelType == 0;
}

// Hours are not wrapped into days and negative input counts as 0: 3725 gives "01:02:05", 360000
// gives "100:00:00".
QString InterviewQA::clockText(qint64 seconds) {
    const qint64 s = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// With previous 1000, a clock still at 1000 gives 1001 and a clock at 1005 gives 1005; a clock set
// back cannot lower the result.
qint64 InterviewQA::nextStreamId(qint64 previous, qint64 nowSeconds) {
    return std::max(nowSeconds, previous + 1);
}

VQTranslationHistoryDetailsModel InterviewQA::row(const QString &sentence, const QString &translation) const {
    VQTranslationHistoryDetailsModel r = VQTranslationHistoryDetailsModel::makeDefault();
    r.timeStr = 0;
    r.sourceText = sentence;
    r.resultText = translation;
    r.font = 14;
    r.isMine = true;
    r.isOne = true;
    return r;
}

void InterviewQA::partialSentence(const QString &sentence, const QString &translation) {
    m_centerModel = row(sentence, translation);
}

InterviewQA::Finished InterviewQA::finalSentence(const QString &sentence, const QString &translation,
                                                 double nowSeconds) {
    const VQTranslationHistoryDetailsModel r = row(sentence, translation);
    m_centerModel.reset();
    m_topArr << r;

    Finished out;
    // 0 stands for a session whose historyId is not set.
    out.detail.historyId = historyId.value_or(0);
    out.detail.time = r.time;
    out.detail.timeStr = nowSeconds;
    out.detail.sourceText = sentence;
    out.detail.resultText = translation;
    // Read but not renewed here: sentences gathered in the text box share one number until ask()
    // is called.
    out.detail.streamID = m_streamID;
    // Without settings the sentence goes into the box as well. Each one is preceded by a line
    // break, so "A" and then "B" make "\nA\nB".
    if (answersAutomatically())
        out.ask = sentence;
    else
        textBox += QLatin1Char('\n') + sentence;
    return out;
}

std::shared_ptr<StreamModel> InterviewQA::ask(const QString &question, qint64 nowSeconds) {
    auto m = std::make_shared<StreamModel>();
    m->id = m_streamID;
    m->type = m_settings ? m_settings->generateAnswerType + 1 : 1;
    m->txt = question;
    m->role = m_settings ? m_settings->positioname : QString();
    m->original_language = m_recognize ? m_recognize->name : QString();
    m->trans_language = translates() && m_translate ? m_translate->name : QString();
    m_streamModels << m;
    m_streamID = nextStreamId(m_streamID, nowSeconds);
    return m;
}

std::shared_ptr<StreamModel> InterviewQA::answerFromTextBox(qint64 nowSeconds) {
    if (textBox.isEmpty())
        return nullptr;
    // Emptied before ask() appends, so the list then holds just the new answer.
    m_streamModels.clear();
    const QString question = textBox;
    textBox.clear();
    return ask(question, nowSeconds);
}

HistoryRecord InterviewQA::historyRecord(const QString &fileName, double nowSeconds,
                                         const QString &nowText) const {
    HistoryRecord h;
    h.title = QStringLiteral("面试翻译");
    h.timeStr = nowSeconds;
    h.fileName = fileName;
    h.billType = translates() ? 21 : 19;
    if (m_recognize)
        h.sourceLanguage = m_recognize->name;
    if (m_translate)
        h.resultLanguage = m_translate->name;
    h.index = 0;
    h.count = 0;
    h.time = nowText;
    h.type = 19;
    return h;
}
