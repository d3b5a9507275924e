#pragma once

// The shared libraries a process has mapped, read from /proc/PID/maps: how many, and whether
// any of them is one a benchmark says the process must not load.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace ProcessMaps {

// The file names of the shared objects mapped into process `pid` ("self": this one).
inline QStringList libraries(const QString &pid = QStringLiteral("self")) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash)).trimmed();
        const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (file.contains(QLatin1String(".so")))
            files.insert(file);
    }
    QStringList sorted(files.cbegin(), files.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The libraries of the web engine and of the text recogniser.
inline const QRegularExpression &engineLibraries() {
    static const QRegularExpression re(QStringLiteral("WebEngine|WebChannel|tesseract|liblept|velqo_platform_(web|ocr)_engine"));
    return re;
}

// The libraries of widgets, web views and text recognition.
inline const QRegularExpression &widgetWebOcrLibraries() {
    static const QRegularExpression re(QStringLiteral(
        "Qt6Widgets|Qt6Svg|WebEngine|WebChannel|tesseract|liblept|velqo_(uikit|history|core|platform_web|platform_ocr)"));
    return re;
}

inline QStringList matching(const QStringList &libraries, const QRegularExpression &re) {
    QStringList hits;
    for (const QString &l : libraries)
        if (re.match(l).hasMatch())
            hits.append(l);
    return hits;
}

} // namespace ProcessMaps
