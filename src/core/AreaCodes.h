#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Country calling codes offered by the phone forms: 59 entries {"name", "code"} (code in
// decimal digits without "+"), sorted by numeric code; equal codes keep their table order,
// so the two "1" entries (Canada, USA) come first and China "86" is the 21st.
QList<QMap<QString, QString>> areaCodeList();

// For each entry of areaCodeList(), in the same order: name + "+" + code.
QStringList areaCodeTitles();
