/*
 * Makes option buttons act as one choice by taking over each button's onTapAction. The buttons are
 * held through guarded pointers, and views() returns just the live ones, so once a button has been
 * deleted the index reported by select counts the remaining buttons.
 */
#include "uikit/ExclusiveSelectionGroup.h"

#include "uikit/EdgePin.h"

ExclusiveSelectionGroup::ExclusiveSelectionGroup(std::optional<int> initiallySelectedIndex, QObject *parent)
    : QObject(parent)
    , m_initial(initiallySelectedIndex) {}

QList<CustomButtonView *> ExclusiveSelectionGroup::views() const {
    QList<CustomButtonView *> out;
    for (const auto &v : m_views)
        if (v)
            out.append(v);
    return out;
}

void ExclusiveSelectionGroup::setViews(const QList<CustomButtonView *> &views) {
    m_views.clear();
    for (CustomButtonView *v : views)
        m_views.append(v);
    // An initial index outside the list, such as 3 for three buttons, selects nothing.
    if (m_initial && *m_initial >= 0 && *m_initial < views.size())
        views.at(*m_initial)->setSelected(true);
    // The handler is stored in the button and can outlast the group, so it checks both before use.
    QPointer<ExclusiveSelectionGroup> self(this);
    for (CustomButtonView *v : views) {
        QPointer<CustomButtonView> button(v);
        v->onTapAction = [self, button] {
            if (self && button)
                self->select(button);
        };
    }
}

void ExclusiveSelectionGroup::removeAll() {
    // Nothing holds a removed button any more.
    for (CustomButtonView *v : views()) {
        EdgePin::removeFromSuperview(v);
        // Deferred deletion keeps a button alive when the removal starts from its own click
        // handler.
        v->deleteLater();
    }
    m_views.clear();
}

void ExclusiveSelectionGroup::select(CustomButtonView *button) {
    const QList<CustomButtonView *> list = views();
    for (CustomButtonView *v : list)
        v->setSelected(false);
    button->setSelected(true);
    if (seletRowTapAction)
        seletRowTapAction(button->title);
    if (seletIndexTapAction) {
        int index = 0;
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i)->isSelected()) {
                index = i;
                break;
            }
        }
        seletIndexTapAction(index);
    }
}
