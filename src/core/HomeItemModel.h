#pragma once

#include <QString>

#include <optional>

// How one home tile looks: icon, title and background picture (resource names).
struct HomeItemModel {
    std::optional<QString> imageStr;
    std::optional<QString> titleStr;
    QString subtileStr;
    int index = 0;
    QString bgImgStr; // "" when the tile has no background picture

    bool operator==(const HomeItemModel &) const = default;
};
