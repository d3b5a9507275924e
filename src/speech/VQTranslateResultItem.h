#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

#include <optional>

// One result of the streaming speech translation service, with how it is shown.
struct VQTranslateResultItem {
    std::optional<qint64> segId;
    std::optional<qint64> bg;
    QString context;
    QString tranContent;
    std::optional<qint64> ed;
    std::optional<bool> partial;
    QColor color = Qt::white;
    double size = 16.0;
    bool isLast = false;

    // Lenient: members that are absent or of another type keep their defaults.
    static VQTranslateResultItem fromJson(const QJsonObject &o);
};
