#include "ai/AIChatStreamParser.h"

#include <QJsonDocument>

#include "ai/Utf8Prefix.h"

namespace {

const QByteArray kData = "data:";
const QByteArray kSession = "session_id:";
const QByteArray kError = "error:";
const QByteArray kSessionAtLineStart = "\nsession_id:";

bool isControlStart(const QByteArray &b) {
    return b.startsWith(kSession) || b.startsWith(kError);
}

// b could still grow into one of the markers that open a line.
bool couldBecomeMarker(const QByteArray &b) {
    for (const QByteArray *m : {&kData, &kSession, &kError}) {
        if (b.size() < m->size() && m->startsWith(b))
            return true;
    }
    return false;
}

QString decodeComplete(const QByteArray &bytes) {
    return QString::fromUtf8(bytes.left(completeUtf8Length(bytes)));
}

AIChatStreamParser::Event makeEvent(AIChatStreamParser::Event::Kind kind, const QString &text) {
    AIChatStreamParser::Event e;
    e.kind = kind;
    e.text = text;
    return e;
}

AIChatStreamParser::Event controlEvent(const QByteArray &line) {
    const QByteArray &l = line;
    const auto kind = l.startsWith(kSession) ? AIChatStreamParser::Event::Kind::sessionLine
                                             : AIChatStreamParser::Event::Kind::errorLine;
    return makeEvent(kind, QString::fromUtf8(l));
}

} // namespace

QList<AIChatStreamParser::Event> AIChatStreamParser::feed(const QByteArray &chunk) {
    QList<Event> out;
    if (m_stopped)
        return out;
    m_buffer += chunk;
    while (!m_stopped && !m_buffer.isEmpty() && step(out) == Step::progressed) {
    }
    return out;
}

bool AIChatStreamParser::tryErrorObject(QList<Event> &out) {
    const auto error = StreamErrorResponse::decode(m_buffer);
    if (!error || error->isSucceed)
        return false;
    Event e = makeEvent(Event::Kind::errorObject, error->message);
    e.error = *error;
    out << e;
    m_buffer.clear();
    m_stopped = true;
    return true;
}

AIChatStreamParser::Step AIChatStreamParser::step(QList<Event> &out) {
    if (!m_started) {
        if (m_buffer.startsWith('{')) {
            // An error object arrives whole before it can be told from answer text.
            if (tryErrorObject(out))
                return Step::progressed;
            if (QJsonDocument::fromJson(m_buffer).isNull())
                return Step::waiting;
        }
        m_started = true;
    }
    if (!m_inPiece) {
        if (isControlStart(m_buffer)) {
            const qsizetype lf = m_buffer.indexOf('\n');
            if (lf < 0)
                return Step::waiting;
            out << controlEvent(m_buffer.left(lf));
            m_buffer.remove(0, lf + 1);
            return Step::progressed;
        }
        if (m_buffer.startsWith(kData)) {
            m_buffer.remove(0, kData.size());
            m_inPiece = true;
            return Step::progressed;
        }
        if (couldBecomeMarker(m_buffer))
            return Step::waiting;
        // Text before any marker is answer text as well.
        m_inPiece = true;
    }
    qsizetype end = m_buffer.indexOf(kData);
    const qsizetype control = m_buffer.indexOf(kSessionAtLineStart);
    if (control >= 0 && (end < 0 || control + 1 < end))
        end = control + 1;
    if (end < 0)
        return Step::waiting;
    const QString piece = QString::fromUtf8(m_buffer.left(end));
    m_buffer.remove(0, end);
    m_inPiece = false;
    if (!piece.isEmpty())
        out << makeEvent(Event::Kind::piece, piece);
    return Step::progressed;
}

QList<AIChatStreamParser::Event> AIChatStreamParser::finish() {
    QList<Event> out;
    if (m_stopped)
        return out;
    if (!m_started && m_buffer.startsWith('{') && tryErrorObject(out))
        return out;
    while (!m_buffer.isEmpty()) {
        if (!m_inPiece && isControlStart(m_buffer)) {
            qsizetype lf = m_buffer.indexOf('\n');
            if (lf < 0)
                lf = m_buffer.size();
            out << controlEvent(m_buffer.left(lf));
            m_buffer.remove(0, lf + 1);
            continue;
        }
        if (!m_inPiece && m_buffer.startsWith(kData))
            m_buffer.remove(0, kData.size());
        const QString piece = decodeComplete(m_buffer);
        m_buffer.clear();
        if (!piece.isEmpty())
            out << makeEvent(Event::Kind::piece, piece);
    }
    m_inPiece = false;
    return out;
}
