#pragma once

#include <QString>

// An answer in Markdown shown while it streams. The answer is cut into a settled part, whose
// blocks can no longer change whatever follows, and an open end (the last blocks), which is
// rendered again with every update: each update costs what the open end holds, not the whole
// answer, and the page appends the newly settled HTML instead of taking the answer again.
//
// A block settles once a later top-level block has begun after a blank line and its first line
// is complete: nothing that follows can then join the two (a list item after a blank line is
// part of its list, and so never a block of its own).
class StreamedMarkdown {
public:
    struct Update {
        QString settledHtml; // HTML of the blocks settled by this update, appended to those before
        QString openHtml;    // HTML of the open end, in place of the last one
        qsizetype openChars = 0;
    };

    // answer: the whole answer so far, which only grows. final: nothing follows, all settles.
    Update update(const QString &answer, bool final = false);
    void reset() { m_settledChars = 0; }
    qsizetype settledChars() const { return m_settledChars; }

private:
    qsizetype m_settledChars = 0;
};
