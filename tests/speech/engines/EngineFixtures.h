#pragma once

#include <QMutex>
#include <QStringList>

#include "core/LanguageListModel.h"

// A language entry with the two codes that matter to the engines.
inline LanguageListModel language(const QString &originalKey, const QString &translationKey) {
    LanguageListModel l;
    l.name = originalKey;
    l.originalKey = originalKey;
    l.translationKey = translationKey;
    return l;
}

// Every call the engines make to a page, in order, as text lines ("kind|a|b"); any thread.
struct CallLog {
    mutable QMutex mutex;
    QStringList lines;
    void add(const QString &line) {
        QMutexLocker lock(&mutex);
        lines << line;
    }
    QStringList all() const {
        QMutexLocker lock(&mutex);
        return lines;
    }
    int count(const QString &prefix) const {
        int n = 0;
        for (const QString &l : all())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
};
