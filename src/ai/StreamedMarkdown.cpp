#include "ai/StreamedMarkdown.h"

#include <QByteArray>

#include "ai/ChatMarkdown.h"

namespace {

// Whether the line before `at` (the start of a line) is blank.
bool followsBlankLine(const QByteArray &text, qsizetype at) {
    if (at < 2 || text[at - 1] != '\n')
        return false;
    for (qsizetype i = at - 2; i >= 0; --i) {
        const char c = text[i];
        if (c == '\n')
            return true;
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    return false;
}

// Where the open end may begin: the start of the last top-level block that follows a blank line
// and whose first line is complete; 0 when there is none.
qsizetype settleCut(const QByteArray &open) {
    const QList<qsizetype> starts = ChatMarkdown::blockStarts(open);
    for (qsizetype i = starts.size() - 1; i >= 1; --i) {
        const qsizetype at = starts[i];
        if (at > 0 && followsBlankLine(open, at) && open.indexOf('\n', at) >= 0)
            return at;
    }
    return 0;
}

} // namespace

StreamedMarkdown::Update StreamedMarkdown::update(const QString &answer, bool final) {
    Update u;
    const QByteArray open = QStringView(answer).sliced(std::min(m_settledChars, answer.size())).toUtf8();
    const qsizetype cut = final ? 0 : settleCut(open);
    if (cut > 0) {
        const QByteArrayView settled = QByteArrayView(open).first(cut);
        u.settledHtml = QString::fromUtf8(ChatMarkdown::toHtml(settled));
        m_settledChars += QString::fromUtf8(settled).size();
    }
    const QByteArrayView rest = QByteArrayView(open).sliced(cut);
    u.openHtml = QString::fromUtf8(ChatMarkdown::toHtml(rest));
    u.openChars = answer.size() - m_settledChars;
    if (final) {
        // The open end is the answer's last block: shown as it is, it stays.
        u.settledHtml = u.openHtml;
        u.openHtml.clear();
        m_settledChars = answer.size();
        u.openChars = 0;
    }
    return u;
}
