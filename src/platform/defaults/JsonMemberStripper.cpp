/*
 * Scans JSON text with a small state machine and copies it to the output in runs, cutting out the
 * string values of chosen members. All state lives in the object, so a chunk may end inside a
 * name, an escape or a value. A closed string is compared with the names, a ':' after it arms the
 * next string, and that string's first character decides whether it is cut. Spans count from the
 * start of the whole input, so chunks must be fed in order and without gaps.
 */
#include "platform/defaults/JsonMemberStripper.h"

#include <algorithm>
#include <cstring>
#include <utility>

JsonMemberStripper::JsonMemberStripper(QSet<QByteArray> names, Replacement replacement)
    : m_names(std::move(names))
    , m_replacement(std::move(replacement)) {}

// at is the input position of the closing quote. With the name a, {"a":"xyz"} starts its span at 6
// and closes at 9, so the length is 3.
void JsonMemberStripper::closeString(qint64 at) {
    m_inString = false;
    if (m_stripping) {
        m_stripping = false;
        m_spans.last().length = at - m_spans.last().offset;
        m_afterName = false;
        return;
    }
    // String values arrive here too; one that equals a name is forgotten at the next token unless
    // that is a ':'.
    m_afterName = !m_nameOverflow && m_names.contains(m_name);
}

void JsonMemberStripper::feed(QByteArrayView chunk) {
    const char *data = chunk.data();
    const qsizetype n = chunk.size();
    qsizetype copyFrom = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The character after a backslash must take the slow path below, or an escaped quote would
        // end the value early.
        if (m_stripping && !m_escaped) {
            // Inside a text left out only its end matters: skip to the next quote or backslash.
            const void *quote = std::memchr(data + i, '"', size_t(n - i));
            const qsizetype limit = quote ? static_cast<const char *>(quote) - data : n;
            const void *backslash = std::memchr(data + i, '\\', size_t(limit - i));
            i = backslash ? static_cast<const char *>(backslash) - data : limit;
            if (i == n)
                break;
        }
        const char c = data[i];
        if (m_inString) {
            if (m_valueOpened) {
                // The first character of a named member's value: an empty text is kept.
                m_valueOpened = false;
                if (c != '"') {
                    m_stripping = true;
                    m_out.append(data + copyFrom, i - copyFrom);
                    // Called before the span is appended, so the first value left out gets index
                    // 0.
                    m_out.append(m_replacement(m_spans.size()));
                    m_spans.append({m_offset + i, 0});
                    copyFrom = n; // until the string ends
                }
            }
            if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == '"') {
                if (m_stripping)
                    copyFrom = i; // the closing quote is copied
                closeString(m_offset + i);
                continue;
            }
            // Names are collected as written, backslashes included, so a name spelled with escapes
            // does not match. 64 bytes fit; one more sets the overflow.
            if (!m_stripping && !m_nameOverflow) {
                if (m_name.size() < kLongestName)
                    m_name.append(c);
                else
                    m_nameOverflow = true;
            }
            continue;
        }
        if (c == '"') {
            m_inString = true;
            m_name.clear();
            m_nameOverflow = false;
            m_valueOpened = m_valueNext;
            m_valueNext = false;
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        // Any other token disarms: in "a":["x"] the '[' clears the flag and x is copied.
        m_valueNext = c == ':' && m_afterName;
        m_afterName = false;
    }
    if (!m_stripping && copyFrom < n)
        m_out.append(data + copyFrom, n - copyFrom);
    m_offset += n;
}

QByteArray JsonMemberStripper::unescaped(QByteArrayView written) {
    QByteArray out;
    out.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        const char c = written[i];
        // A lone backslash at the very end is kept as it is.
        if (c != '\\' || i + 1 >= written.size()) {
            out.append(c);
            continue;
        }
        const char e = written[++i];
        switch (e) {
        case 'n':
            out.append('\n');
            break;
        case 'r':
            out.append('\r');
            break;
        case 't':
            out.append('\t');
            break;
        case 'b':
        case 'f':
            break;
        case 'u': {
            // Base64 text is ASCII: an escaped character beyond it is no part of it.
            const qsizetype digits = std::min<qsizetype>(4, written.size() - i - 1);
            const uint code = written.sliced(i + 1, digits).toByteArray().toUInt(nullptr, 16);
            if (code < 0x80)
                out.append(char(code));
            i += 4;
            break;
        }
        default: // \" \\ \/
            out.append(e);
        }
    }
    return out;
}
