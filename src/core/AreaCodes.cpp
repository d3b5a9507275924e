#include "core/AreaCodes.h"

#include <algorithm>

namespace {

struct Entry {
    const char *name;
    const char *code;
};

// In table order; most names end in one blank, as the forms show them.
const Entry kEntries[] = {
    {"中国 China", "86"},
    {"香港 Hong Kong ", "852"},
    {"台湾(台湾) Taiwan ", "886"},
    {"澳门 Macao ", "853"},
    {"新加坡 Singapore ", "65"},
    {"日本 Japan ", "81"},
    {"韩国 South Korea ", "82"},
    {"泰国 Thailand ", "66"},
    {"马来西亚 Malaysia ", "60"},
    {"菲律宾 Philippines", "63"},
    {"澳大利亚(澳洲) Australia ", "61"},
    {"圣诞岛 Christmas Island ", "61"},
    {"科科斯（基林）群岛 Cocos (Keeling) Islands ", "61"},
    {"加拿大 Canada ", "1"},
    {"英国 United Kingdom ", "44"},
    {"美国 United States of America ", "1"},
    {"安哥拉 Angola ", "244"},
    {"阿富汗 Afghanistan ", "93"},
    {"阿尔巴尼亚 Albania ", "355"},
    {"阿尔及利亚 Algeria ", "213"},
    {"安道尔 Andorra ", "376"},
    {"安圭拉/ 安吉拉 Anguilla ", "1264"},
    {"安提瓜和巴布达/ 安地卡及巴布达 Antigua and Barbuda ", "1268"},
    {"阿根廷 Argentina ", "54"},
    {"亚美尼亚 Armenia ", "374"},
    {"阿森松岛/ 亚森欣岛 Ascension Island ", "247"},
    {"奥地利 Austria ", "43"},
    {"阿塞拜疆/ 亚塞拜然 Azerbaijan ", "994"},
    {"巴哈马 Bahamas ", "1242"},
    {"巴林 Bahrain", "973"},
    {"孟加拉 Bangladesh ", "880"},
    {"巴巴多斯/ 巴贝多 Barbados ", "1246"},
    {"白俄罗斯 Belarus ", "375"},
    {"俄罗斯 Russia ", "7"},
    {"伯利兹/ 贝里斯 Belize ", "501"},
    {"贝宁/ 贝南 Benin ", "229"},
    {"百慕达 Bermuda ", "1441"},
    {"玻利维亚 Bolivia ", "591"},
    {"博茨瓦纳/ 波札那 Botswana ", "267"},
    {"巴西 Brazil", "55"},
    {"汶莱 Brunei ", "673"},
    {"保加利亚 Bulgaria ", "359"},
    {"布基纳法索/ 布吉纳法索 Burkina Faso ", "226"},
    {"缅甸 Myanmar (Burma) ", "95"},
    {"布隆迪/ 蒲隆地 Burundi ", "257"},
    {"喀麦隆 Cameroon ", "237"},
    {"开曼群岛 Cayman Islands ", "1345"},
    {"中非共和国 Central African Republic", "236"},
    {"乍得/ 查德 Chad ", "235"},
    {"智利 Chile ", "56"},
    {"哥伦比亚 Colombia ", "57"},
    {"刚果共和国 Congo-Brazzaville ", "242"},
    {"库克群岛 Cook Islands ", "682"},
    {"哥斯达黎加/ 哥斯大黎加 Costa Rica ", "506"},
    {"古巴 Cuba ", "53"},
    {"塞浦路斯/ 赛普勒斯 Cyprus ", "357"},
    {"捷克 Czech Republic ", "420"},
    {"丹麦 Denmark ", "45"},
    {"吉布提/ 吉布地 Djibouti ", "253"},
};

} // namespace

QList<QMap<QString, QString>> areaCodeList() {
    QList<QMap<QString, QString>> list;
    for (const Entry &e : kEntries)
        list.append({{QStringLiteral("name"), QString::fromUtf8(e.name)},
                     {QStringLiteral("code"), QString::fromUtf8(e.code)}});
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        return a.value(QStringLiteral("code")).toInt() < b.value(QStringLiteral("code")).toInt();
    });
    return list;
}

QStringList areaCodeTitles() {
    QStringList titles;
    for (const auto &e : areaCodeList())
        titles.append(e.value(QStringLiteral("name")) + QLatin1Char('+') + e.value(QStringLiteral("code")));
    return titles;
}
