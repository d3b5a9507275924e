/*
 * Holds the current lines, starting from the built-in one, and applies replies, choices and probe
 * results to them. Positions tie these together: the stored choice is an index and latencies are
 * matched to lines by index, so results must come from a probe of the same list.
 */
#include "core/NetLineList.h"

#include <QJsonArray>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"
#include "platform/notify/NotificationCenter.h"

NetLineList::NetLineList()
    : m_lines{NetLine::builtIn()} {}

QString NetLineList::listAddress() {
    QString base = AppConfig::staticBase();
    if (base.isEmpty())
        return {};
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/networkline.json");
}

bool NetLineList::applyReply(const FResult &reply) {
    // A success without a payload counts as no answer, so the present lines survive.
    if (!reply.isSuccess() || reply.reply.isUndefined() || reply.reply.isNull())
        return false;
    QList<NetLine> lines;
    for (const QJsonValue &v : reply.result().toArray()) {
        if (!v.isObject())
            continue;
        NetLine line;
        line.record = v.toObject();
        // A host that is more than a host name (a path, a user, a port) could send the token
        // elsewhere; such a line is not offered.
        const QJsonValue host = line.record.value(QStringLiteral("host"));
        if (host.isString() && !NetLine::isAcceptableHost(host.toString())) {
            logPrint(QStringLiteral("====跳过线路: 主机名无效"));
            continue;
        }
        lines.append(line);
    }
    m_lines = lines;
    return true;
}

int NetLineList::selectedPosition() const {
    // With 3 lines a stored 2 is kept, while 3 becomes 0. An empty list also gives 0, so the
    // result is not proof that a line exists.
    const int stored = Defaults::get(DefaultsKeys::hostChannelSeletctType()).value_or(0);
    return (stored >= 0 && stored < count()) ? stored : 0;
}

void NetLineList::select(int i) {
    if (i < 0 || i >= count())
        return;
    const NetLine &line = m_lines.at(i);
    logPrint(QStringLiteral("====选中了设备: %1").arg(i));
    const QString address = line.baseAddress();
    FNetworkTool::setBaseHost(address);
    logPrint(QStringLiteral("====") + address);
    Defaults::set(DefaultsKeys::hostChannelSeletctHost(), address);
    Defaults::set(DefaultsKeys::hostChannelSeletctName(), line.name());
    Defaults::set(DefaultsKeys::hostChannelSeletctType(), i);
    // Posted last, so that observers already find the new base address and the stored choice in
    // place.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kChangedNotification));
}

void NetLineList::applyLatencies(const QList<std::optional<double>> &ms) {
    // Stops at the shorter list: surplus results are ignored, and lines without a result keep
    // their text and colour.
    for (int i = 0; i < count() && i < ms.size(); ++i) {
        m_lines[i].speed = NetLine::speedText(ms.at(i));
        m_lines[i].color = NetLine::speedColour(ms.at(i));
    }
}
