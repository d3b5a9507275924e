/*
 * Filters, titles and replaces server nodes in plain lists, where a node's kind is its isHeight
 * value. selectedTitle() and replaceNode() both go through storedIndex(), so the entry shown as
 * selected is also the one a new choice replaces.
 */
#include "settings/TranslateNodeRules.h"

namespace TranslateNodeRules {

// The two names are joined without a separator.
QString menuTitle(const SecretListModel &node) {
    return node.name + node.enName;
}

QList<SecretListModel> superNodes(const QList<SecretListModel> &reply) {
    QList<SecretListModel> nodes;
    for (const SecretListModel &node : reply) {
        if (node.isHeight == kSuperPrecision)
            nodes.append(node);
    }
    return nodes;
}

// The two nodes differ in name and in local, 0 or 1.
QList<SecretListModel> generalNodes() {
    SecretListModel mainland;
    mainland.name = QStringLiteral("中国大陆通用节点");
    mainland.isHeight = kHighPrecision;
    mainland.local = 0;
    SecretListModel hongKong;
    hongKong.name = QStringLiteral("港澳台通用节点");
    hongKong.isHeight = kHighPrecision;
    hongKong.local = 1;
    return {mainland, hongKong};
}

int storedIndex(const QList<SecretListModel> &stored, int kind) {
    for (int i = 0; i < stored.size(); ++i) {
        if (stored.at(i).isHeight == kind)
            return i;
    }
    return -1;
}

QString selectedTitle(const QList<SecretListModel> &stored, int kind) {
    const int i = storedIndex(stored, kind);
    return i < 0 ? QString() : menuTitle(stored.at(i));
}

// stored is a copy, so the caller must take the result. With kinds {1, 0}, replacing kind 0
// changes position 1 and keeps the order.
QList<SecretListModel> replaceNode(QList<SecretListModel> stored, const SecretListModel &node, int kind) {
    const int i = storedIndex(stored, kind);
    if (i < 0)
        stored.append(node);
    else
        stored[i] = node;
    return stored;
}

} // namespace TranslateNodeRules
