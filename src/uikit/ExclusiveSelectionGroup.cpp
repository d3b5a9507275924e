#include "uikit/ExclusiveSelectionGroup.h"

ExclusiveSelectionGroup::ExclusiveSelectionGroup(std::optional<int> initiallySelected)
    : initiallySelectedIndex(initiallySelected) {}

void ExclusiveSelectionGroup::setViews(const QList<CustomButtonView *> &buttons) {
    views.clear();
    for (CustomButtonView *b : buttons)
        views.append(b);
    if (initiallySelectedIndex && *initiallySelectedIndex >= 0 && *initiallySelectedIndex < views.size())
        views.at(*initiallySelectedIndex)->setSelected(true);
    std::weak_ptr<ExclusiveSelectionGroup> weak = weak_from_this();
    for (CustomButtonView *b : buttons) {
        QPointer<CustomButtonView> button(b);
        b->onTapAction = [weak, button] {
            if (auto group = weak.lock(); group && button)
                group->select(button);
        };
    }
}

void ExclusiveSelectionGroup::removeAll() {
    for (const auto &b : views) {
        if (b) {
            b->hide();
            b->setParent(nullptr);
            b->deleteLater();
        }
    }
    views.clear();
}

void ExclusiveSelectionGroup::select(CustomButtonView *button) {
    for (const auto &b : views) {
        if (b)
            b->setSelected(false);
    }
    button->setSelected(true);
    if (seletRowTapAction)
        seletRowTapAction(button->title);
    int index = 0;
    for (int i = 0; i < views.size(); ++i) {
        if (views.at(i) && views.at(i)->isSelected()) {
            index = i;
            break;
        }
    }
    if (seletIndexTapAction)
        seletIndexTapAction(index);
}
