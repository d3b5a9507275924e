#pragma once

#include <QColor>
#include <QString>

// The status word of a document translation task, as stored in the record: "0" when the upload
// is accepted, then the backend's word. Compared exactly and case-sensitively.
class DocumentStatusWord {
public:
    enum class State { running, succeeded, failed, other };

    static State of(const QString &word);
    // Words that end the automatic poll.
    static bool isFinal(const QString &word);

    // The result card's status text and colour; empty for other words (the card keeps its text).
    static QString cardText(State state);
    static QColor cardColor(State state);
    // The window page's status line and button title; empty for other words.
    static QString pageText(State state);
    static QString pageButton(State state);
};
