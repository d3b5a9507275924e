#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>

#include <functional>

// Copies JSON text while leaving out the string values of members with given names, at any
// depth, without parsing the document: a settings file with large values inline (pictures in
// Base64) is read in bounded memory and at the speed of a copy. Each left-out value is
// replaced by the text the caller gives for it (its index among the values left out) and
// reported with where its characters lie in the input, so that they can be read there later.
// Empty strings and values that are no string are copied as they are. The input is handed
// over in chunks of any size; input that is no JSON comes out as it went in, give or take the
// values left out, and fails the parse that follows.
class JsonMemberStripper {
public:
    // The characters of one left-out string, between its quotes, escapes as written.
    struct Span {
        qint64 offset = 0;
        qint64 length = 0;
    };
    using Replacement = std::function<QByteArray(qsizetype index)>;

    JsonMemberStripper(QSet<QByteArray> names, Replacement replacement);

    void feed(QByteArrayView chunk);
    const QByteArray &output() const { return m_out; }
    const QList<Span> &spans() const { return m_spans; }

    // The text of a JSON string's characters as written (escapes) as plain bytes: the escapes
    // Base64 text may carry (\/, \n, \r and the like) become their characters.
    static QByteArray unescaped(QByteArrayView written);

private:
    void closeString(qint64 at);

    static constexpr qsizetype kLongestName = 64;

    QSet<QByteArray> m_names;
    Replacement m_replacement;
    QByteArray m_out;
    QList<Span> m_spans;
    qint64 m_offset = 0; // of the next chunk in the input
    bool m_inString = false;
    bool m_escaped = false;
    bool m_stripping = false;    // the string being read is left out
    QByteArray m_name;           // the string being read, while it may still be a member name
    bool m_nameOverflow = false; // longer than any name
    bool m_afterName = false;    // the last token was a string that is one of the names
    bool m_valueNext = false;    // ... and a ':' followed it
    bool m_valueOpened = false;  // the quote of that member's value was the last character
};
