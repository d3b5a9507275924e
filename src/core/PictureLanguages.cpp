/*
 * Builds the source and target language lists from one fixed table and answers questions about
 * their entries. The automatic entry ties the methods together: list leaves it out for targets,
 * defaultName picks it for sources, and canSwap refuses it.
 */
#include "core/PictureLanguages.h"

namespace {

struct Row {
    const char *name;
    const char *letters;
    const char *code;
};

const QString kAuto = QStringLiteral("自动检测");

} // namespace

QList<LanguageListModel> PictureLanguages::list(Type type) {
    static const Row rows[] = {
        {"中文", "Z", "zh"},     {"英文", "Y", "en"},        {"自动检测", "Z", "auto"}, {"日语", "R", "jp"},
        {"韩语", "H", "kor"},    {"葡萄牙语", "P", "pt"},    {"法语", "F", "fra"},      {"德语", "D", "de"},
        {"意大利语", "Y", "it"}, {"西班牙", "X", "spa"},     {"俄语", "E", "ru"},       {"荷兰语", "H", "nl"},
        {"马来语", "M", "may"},  {"丹麦语", "D", "dan"},     {"瑞典语", "R", "swe"},    {"印尼语", "Y", "id"},
        {"波兰语", "B", "pl"},   {"罗马尼亚语", "L", "rom"}, {"土耳其语", "T", "tr"},   {"希腊语", "X", "el"},
        {"匈牙利语", "X", "hu"},
    };
    QList<LanguageListModel> out;
    for (const Row &r : rows) {
        const QString name = QString::fromUtf8(r.name);
        // Leaving this entry out shifts the later ones: "日语" has index 3 in the source list and 2
        // in the target list, so an index is valid only for the list it came from.
        if (type == target && name == kAuto)
            continue;
        const QString code = QString::fromLatin1(r.code);
        out.append({QString::fromLatin1(r.letters), name, code, code});
    }
    return out;
}

QString PictureLanguages::defaultName(Type type) {
    return type == source ? kAuto : QStringLiteral("中文");
}

// Names are compared exactly. Callers must check for -1 before using the result as an index.
int PictureLanguages::indexOf(const QList<LanguageListModel> &list, const QString &name) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return i;
    }
    return -1;
}

// A swap would make the source the new target, and the target list has no automatic entry.
bool PictureLanguages::canSwap(const LanguageListModel &source) {
    return source.name != kAuto;
}
