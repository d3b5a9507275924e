#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "uikit/CustomButtonView.h"

// Makes a list of CustomButtonViews a radio group: a click selects that button only and
// reports its title and index.
class ExclusiveSelectionGroup : public std::enable_shared_from_this<ExclusiveSelectionGroup> {
public:
    explicit ExclusiveSelectionGroup(std::optional<int> initiallySelectedIndex = std::nullopt);

    std::function<void(const QString &)> seletRowTapAction;
    std::function<void(int)> seletIndexTapAction;
    QList<QPointer<CustomButtonView>> views;
    std::optional<int> initiallySelectedIndex;

    void setViews(const QList<CustomButtonView *> &buttons);
    void removeAll();
    void select(CustomButtonView *button);
};
