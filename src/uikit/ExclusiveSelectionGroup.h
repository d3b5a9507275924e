#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include "uikit/CustomButtonView.h"

// Turns a list of option buttons into a radio group: a click selects that button, deselects
// the others and reports the choice by title and by index.
class ExclusiveSelectionGroup : public QObject {
    Q_OBJECT
public:
    explicit ExclusiveSelectionGroup(std::optional<int> initiallySelectedIndex = std::nullopt,
                                     QObject *parent = nullptr);

    std::function<void(const QString &)> seletRowTapAction;
    std::function<void(int)> seletIndexTapAction;

    QList<CustomButtonView *> views() const;
    std::optional<int> initiallySelectedIndex() const { return m_initial; }

    // Replaces the list, applies the initial selection (no callback) and wires the clicks.
    void setViews(const QList<CustomButtonView *> &views);
    // Removes every button from the screen and empties the list.
    void removeAll();
    // The click handler: selects button exclusively and reports it.
    void select(CustomButtonView *button);

private:
    QList<QPointer<CustomButtonView>> m_views;
    std::optional<int> m_initial;
};
