#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class CustomTipView;

// Lays a short text tip over a view and takes it away one second later. One tip exists at a
// time; a second show within the second is taken away by the first show's removal.
class TipTool {
public:
    static TipTool &shared();

    CustomTipView *tipView();
    void show(QWidget *view, const QString &text);
    // The same tip, taken away after ms milliseconds.
    void show(QWidget *view, const QString &text, int ms);

private:
    TipTool() = default;
    QPointer<CustomTipView> m_tipView;
};
