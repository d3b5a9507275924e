#pragma once

class QObject;
class QWidget;

// Views a page makes once and lays over a window when needed: shown, they belong to the window
// they were placed in; taken off again (EdgePin::removeFromSuperview), or never placed, they
// belong to no parent. ownedBy() gives such a view an owner for those times: when the owner is
// destroyed while the view has no parent, the view goes with it.
namespace UnplacedView {
void ownedBy(QWidget *view, QObject *owner);
}
