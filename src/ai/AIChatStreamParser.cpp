#include "ai/AIChatStreamParser.h"

#include <QJsonDocument>

#include "ai/Utf8Prefix.h"

namespace {

const QByteArray kData = "data:";
const QByteArray kSession = "session_id:";
const QByteArray kError = "error:";
const QByteArray kSessionAtLineStart = "\nsession_id:";
// A body that opens like this is a web page (an error page of a proxy), not an answer.
const QByteArray kPageStarts[] = {"<!doctype html", "<html"};

bool isControlStart(QByteArrayView b) {
    return b.startsWith(kSession) || b.startsWith(kError);
}

// b could still grow into one of the markers that open a line.
bool couldBecomeMarker(QByteArrayView b) {
    for (const QByteArray *m : {&kData, &kSession, &kError}) {
        if (b.size() < m->size() && m->startsWith(b))
            return true;
    }
    return false;
}

enum class PageStart { no, yes, undecided };

PageStart pageStart(QByteArrayView b) {
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
        ++i;
    const QByteArray rest = b.sliced(i).first(std::min<qsizetype>(b.size() - i, 16)).toByteArray().toLower();
    if (rest.isEmpty())
        return PageStart::undecided;
    for (const QByteArray &start : kPageStarts) {
        if (rest.startsWith(start))
            return PageStart::yes;
        if (start.startsWith(rest))
            return PageStart::undecided;
    }
    return PageStart::no;
}

QString decodeComplete(QByteArrayView bytes) {
    const QByteArray b = bytes.toByteArray();
    return QString::fromUtf8(b.left(completeUtf8Length(b)));
}

AIChatStreamParser::Event makeEvent(AIChatStreamParser::Event::Kind kind, const QString &text) {
    AIChatStreamParser::Event e;
    e.kind = kind;
    e.text = text;
    return e;
}

// A control line as an event; one longer than the limit is cut there.
AIChatStreamParser::Event controlEvent(QByteArrayView line) {
    const auto kind = line.startsWith(kSession) ? AIChatStreamParser::Event::Kind::sessionLine
                                                : AIChatStreamParser::Event::Kind::errorLine;
    if (line.size() > AIChatStreamParser::kMaxControlLineBytes)
        return makeEvent(kind, decodeComplete(line.first(AIChatStreamParser::kMaxControlLineBytes)) +
                                   QStringLiteral("…"));
    return makeEvent(kind, QString::fromUtf8(line));
}

} // namespace

AIChatStreamParser::AIChatStreamParser(qsizetype maxAnswerBytes)
    : m_maxAnswerBytes(maxAnswerBytes) {}

QList<AIChatStreamParser::Event> AIChatStreamParser::feed(const QByteArray &chunk) {
    QList<Event> out;
    if (m_stopped)
        return out;
    m_buffer += chunk;
    while (!m_stopped && m_pos < m_buffer.size() && step(out) == Step::progressed) {
    }
    compact();
    return out;
}

qsizetype AIChatStreamParser::find(QByteArrayView needle, qsizetype from, qsizetype to) {
    const qsizetype end = to < 0 ? m_buffer.size() : to;
    const qsizetype at = QByteArrayView(m_buffer).first(end).indexOf(needle, from);
    m_examined += (at < 0 ? end : at + needle.size()) - from;
    return at;
}

void AIChatStreamParser::compact() {
    // Handled bytes go once they are the larger part: each byte is moved at most a few times.
    if (m_pos == 0 || m_pos * 2 < m_buffer.size())
        return;
    m_buffer.remove(0, m_pos);
    m_scan = std::max<qsizetype>(0, m_scan - m_pos);
    if (m_objectEnd >= 0)
        m_objectEnd -= m_pos;
    m_pos = 0;
}

void AIChatStreamParser::refuse(QList<Event> &out, const QString &message) {
    out << makeEvent(Event::Kind::refusal, message);
    m_buffer.clear();
    m_pos = m_scan = 0;
    m_stopped = true;
}

AIChatStreamParser::Step AIChatStreamParser::step(QList<Event> &out) {
    if (!m_started)
        return stepStart(out);
    if (!m_inPiece)
        return stepLine(out);
    return stepPiece(out);
}

// Scans the JSON object that opens the body up to its closing brace (or the end of what has
// arrived), keeping its nesting and string state between chunks.
bool AIChatStreamParser::objectClosed() {
    if (m_objectEnd >= 0)
        return true;
    const qsizetype end = m_buffer.size();
    m_scan = std::max(m_scan, m_pos);
    for (; m_scan < end; ++m_scan) {
        ++m_examined;
        const char c = m_buffer[m_scan];
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            ++m_depth;
        } else if ((c == '}' || c == ']') && --m_depth == 0) {
            m_objectEnd = m_scan + 1;
            return true;
        }
    }
    return false;
}

AIChatStreamParser::Step AIChatStreamParser::stepStart(QList<Event> &out) {
    if (m_buffer.at(m_pos) == '{') {
        // An error object arrives whole before it can be told from answer text.
        if (!objectClosed()) {
            if (heldBytes() > kMaxErrorObjectBytes)
                refuse(out, kUnreadableReply);
            return Step::waiting;
        }
        const QByteArray object = m_buffer.sliced(m_pos, m_objectEnd - m_pos);
        const auto error = StreamErrorResponse::decode(object);
        if (!error && QJsonDocument::fromJson(object).isNull()) {
            refuse(out, kUnreadableReply);
            return Step::progressed;
        }
        if (error && !error->isSucceed) {
            Event e = makeEvent(Event::Kind::errorObject, error->message);
            e.error = *error;
            out << e;
            m_buffer.clear();
            m_pos = 0;
            m_stopped = true;
            return Step::progressed;
        }
        // Any other JSON is answer text.
    } else {
        switch (pageStart(held())) {
        case PageStart::yes:
            refuse(out, kUnreadableReply);
            return Step::progressed;
        case PageStart::undecided:
            // Blank lines before anything else are held only so long.
            if (heldBytes() <= kMaxControlLineBytes)
                return Step::waiting;
            break;
        case PageStart::no:
            break;
        }
    }
    m_started = true;
    m_scan = m_pos;
    return Step::progressed;
}

AIChatStreamParser::Step AIChatStreamParser::stepLine(QList<Event> &out) {
    const QByteArrayView rest = held();
    if (m_skipLine || isControlStart(rest)) {
        const qsizetype lf = find("\n", std::max(m_scan, m_pos));
        if (lf < 0) {
            m_scan = m_buffer.size();
            if (!m_skipLine && rest.size() > kMaxControlLineBytes) {
                out << controlEvent(rest);
                m_skipLine = true;
            }
            if (m_skipLine)
                m_pos = m_scan = m_buffer.size();
            return Step::waiting;
        }
        if (!m_skipLine)
            out << controlEvent(rest.first(lf - m_pos));
        m_skipLine = false;
        m_pos = m_scan = lf + 1;
        return Step::progressed;
    }
    if (rest.startsWith(kData)) {
        m_pos += kData.size();
        m_scan = m_pos;
        m_inPiece = true;
        return Step::progressed;
    }
    if (couldBecomeMarker(rest))
        return Step::waiting;
    // Text before any marker is answer text as well.
    m_inPiece = true;
    m_scan = m_pos;
    return Step::progressed;
}

AIChatStreamParser::Step AIChatStreamParser::stepPiece(QList<Event> &out) {
    const qsizetype from = std::max(m_scan, m_pos);
    qsizetype end = find(kData, from);
    // A control line ends the piece only before its marker: the search stops there.
    const qsizetype control = find(kSessionAtLineStart, from, end);
    if (control >= 0 && (end < 0 || control + 1 < end))
        end = control + 1;
    if (end < 0) {
        // A marker may have begun in the last bytes: the next search looks at them again.
        m_scan = std::max(m_pos, m_buffer.size() - (kSessionAtLineStart.size() - 1));
        if (m_answerBytes + heldBytes() > m_maxAnswerBytes) {
            emitPiece(out, m_pos + (m_maxAnswerBytes - m_answerBytes), true);
            refuse(out, kAnswerTooLong);
            return Step::progressed;
        }
        return Step::waiting;
    }
    if (m_answerBytes + (end - m_pos) > m_maxAnswerBytes) {
        emitPiece(out, m_pos + (m_maxAnswerBytes - m_answerBytes), true);
        refuse(out, kAnswerTooLong);
        return Step::progressed;
    }
    emitPiece(out, end, false);
    m_inPiece = false;
    m_scan = m_pos;
    return Step::progressed;
}

// The held bytes up to end as a piece of the answer; when the answer is cut there, a character
// cut at end is left out.
void AIChatStreamParser::emitPiece(QList<Event> &out, qsizetype end, bool cut) {
    const QByteArrayView bytes = QByteArrayView(m_buffer).sliced(m_pos, end - m_pos);
    m_answerBytes += bytes.size();
    m_pos = end;
    const QString piece = cut ? decodeComplete(bytes) : QString::fromUtf8(bytes);
    if (!piece.isEmpty())
        out << makeEvent(Event::Kind::piece, piece);
}

QList<AIChatStreamParser::Event> AIChatStreamParser::finish() {
    QList<Event> out;
    if (m_stopped)
        return out;
    if (!m_started && m_pos < m_buffer.size() && m_buffer.at(m_pos) == '{' && m_objectEnd < 0) {
        // An object cut off before its end: a broken error reply, never an answer.
        refuse(out, kUnreadableReply);
        return out;
    }
    if (!m_started && m_pos < m_buffer.size() && step(out) == Step::progressed && m_stopped)
        return out;
    m_started = true;
    if (m_skipLine) {
        const qsizetype lf = find("\n", m_pos);
        m_pos = lf < 0 ? m_buffer.size() : lf + 1;
        m_skipLine = false;
    }
    while (m_pos < m_buffer.size()) {
        const QByteArrayView rest = held();
        if (!m_inPiece && isControlStart(rest)) {
            qsizetype lf = find("\n", m_pos);
            if (lf < 0)
                lf = m_buffer.size();
            out << controlEvent(rest.first(lf - m_pos));
            m_pos = std::min(lf + 1, m_buffer.size());
            continue;
        }
        if (!m_inPiece && rest.startsWith(kData))
            m_pos += kData.size();
        m_inPiece = true;
        // What follows the last marker, up to the answer's limit.
        const qsizetype room = m_maxAnswerBytes - m_answerBytes;
        const bool tooLong = heldBytes() > room;
        const QByteArrayView bytes = held().first(std::min(heldBytes(), room));
        m_answerBytes += bytes.size();
        const QString piece = decodeComplete(bytes);
        m_buffer.clear();
        m_pos = 0;
        if (!piece.isEmpty())
            out << makeEvent(Event::Kind::piece, piece);
        if (tooLong) {
            refuse(out, kAnswerTooLong);
            return out;
        }
    }
    m_inPiece = false;
    return out;
}
