#pragma once

#include <QJsonArray>
#include <QJsonObject>

// The language list the stand-in backend answers for the live page: US English and
// simplified Chinese, in the reply's own member names.
inline QJsonArray standInEnglishAndChinese() {
    return {QJsonObject{{"firstLetters", "Y"},
                        {"name", "英语（美国）"},
                        {"originalKey", "en-US"},
                        {"translationKey", "en"}},
            QJsonObject{{"firstLetters", "J"},
                        {"name", "简体中文"},
                        {"originalKey", "zh-CN"},
                        {"translationKey", "zh-Hans"}}};
}
