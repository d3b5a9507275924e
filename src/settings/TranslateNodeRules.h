#pragma once

#include <QList>
#include <QString>

#include "core/SecretListModel.h"

// The translation server nodes: which nodes each pop-up lists, how a node is titled, which one
// the stored service list selects, and how a choice goes into that list. Widget-free.
namespace TranslateNodeRules {

// isHeight: 0 super-precision node, 1 high-precision node.
constexpr int kSuperPrecision = 0;
constexpr int kHighPrecision = 1;

QString menuTitle(const SecretListModel &node);
// The super-precision nodes of a reply, in order.
QList<SecretListModel> superNodes(const QList<SecretListModel> &reply);
// The two general high-precision nodes, mainland China first.
QList<SecretListModel> generalNodes();
// Position of the first stored entry of the kind, or -1.
int storedIndex(const QList<SecretListModel> &stored, int kind);
// The title the pop-up of the kind selects, or empty when no entry of the kind is stored.
QString selectedTitle(const QList<SecretListModel> &stored, int kind);
// The stored list with the chosen node in place of the entry of its kind; when there is none
// of that kind the node is added, so no entry of another kind is ever lost.
QList<SecretListModel> replaceNode(QList<SecretListModel> stored, const SecretListModel &node, int kind);

} // namespace TranslateNodeRules
