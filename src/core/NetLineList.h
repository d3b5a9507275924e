#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/FNetworkTool.h"
#include "core/NetLine.h"

// The network lines and the user's choice among them, without any widget: the list file's
// reply, the stored choice, and what choosing a line does (the REST base address, the three
// stored values and "VQChannelChangedNotification").
class NetLineList {
public:
    NetLineList(); // the built-in line only

    const QList<NetLine> &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }

    // Address of the list file ("networkline.json" on the static-file endpoint); empty when the
    // deployment set no static-file endpoint.
    static QString listAddress();

    // A successful reply replaces the lines with the objects of its "result" list whose host is
    // acceptable, in order (an empty or missing list empties it); anything else keeps the lines.
    // Returns whether the lines were replaced.
    bool applyReply(const FResult &reply);

    // Position of the line to mark: the stored choice when it is below the number of lines, else 0.
    int selectedPosition() const;

    // The user picked line i: the base address changes at once, the choice is stored, and
    // "VQChannelChangedNotification" is posted. Out-of-range positions do nothing.
    void select(int i);

    // One probe result per line, in order (nullopt: the probe failed or timed out); writes each
    // line's "speed" text and colour.
    void applyLatencies(const QList<std::optional<double>> &ms);

    static constexpr const char *kChangedNotification = "VQChannelChangedNotification";

private:
    QList<NetLine> m_lines;
};
