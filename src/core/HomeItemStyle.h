#pragma once

#include <QList>

#include "core/HomeItemModel.h"

// The home tiles, in their fixed order; each case yields the model a tile cell draws.
enum class HomeItemStyle {
    cjtc,
    wbfy,
    lxkf,
    yjfk,
    tscy,
    yyssfy,
    yythtc,
    rgfy,
    sptc,
    dhfy,
    tpfy,
    wdfy,
    lsjl,
    pmssfy,
    ejfy,
    czsm,
    fxrj,
    swhz,
    yysb,
    spzmsc,
    zbfy,
    zxzh,
    aims,
    hyfy,
};

HomeItemModel itemModel(HomeItemStyle style);

// Every case in declaration order.
QList<HomeItemStyle> allHomeItemStyles();
