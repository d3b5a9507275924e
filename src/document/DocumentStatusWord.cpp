/*
 * Turns the status word of a translation task into one of four states, and a state into the texts,
 * button titles and colour that the views show. Callers pass the word through of() first and hand
 * its result to the text functions; isFinal() takes the raw word instead.
 */
#include "document/DocumentStatusWord.h"

DocumentStatusWord::State DocumentStatusWord::of(const QString &word) {
    // A word in none of the three lists, the empty word or "running" in lower case included, ends
    // up as other.
    if (word == QLatin1String("0") || word == QLatin1String("NotStarted") || word == QLatin1String("Running"))
        return State::running;
    if (word == QLatin1String("1") || word == QLatin1String("Succeeded"))
        return State::succeeded;
    if (word == QLatin1String("-1") || word == QLatin1String("Failed"))
        return State::failed;
    return State::other;
}

// Accepts exactly the words that of() maps to succeeded or failed. Keep the lists in step, or a
// page could show a finished task that is still being polled.
bool DocumentStatusWord::isFinal(const QString &word) {
    return word == QLatin1String("Succeeded") || word == QLatin1String("Failed") ||
           word == QLatin1String("1") || word == QLatin1String("-1");
}

QString DocumentStatusWord::cardText(State state) {
    switch (state) {
    case State::running:
        return QStringLiteral("文件翻译中");
    case State::succeeded:
        return QStringLiteral("文件翻译成功");
    case State::failed:
        return QStringLiteral("文件翻译失败");
    case State::other:
        break;
    }
    return {};
}

QColor DocumentStatusWord::cardColor(State state) {
    switch (state) {
    case State::running:
        return QColor(15, 227, 189);
    case State::succeeded:
        return QColor(26, 176, 13);
    case State::failed:
        return QColor(236, 39, 39);
    case State::other:
        break;
    }
    return QColor(51, 51, 51);
}

QString DocumentStatusWord::pageText(State state) {
    const QString text = cardText(state);
    return text.isEmpty() ? text : QStringLiteral("状态：") + text;
}

QString DocumentStatusWord::pageButton(State state) {
    switch (state) {
    case State::running:
    case State::failed:
        return QStringLiteral("获取结果");
    case State::succeeded:
        return QStringLiteral("复制译文下载链接");
    case State::other:
        break;
    }
    return {};
}
