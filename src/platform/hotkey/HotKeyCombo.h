#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <optional>

// Modifiers of a global hot key, named as the settings name them. On X11 "command" is the
// Super key, "option" is Alt and "control" is Ctrl.
enum class HotKeyModifier : unsigned {
    command = 0x1,
    option = 0x2,
    control = 0x4,
    shift = 0x8,
};
Q_DECLARE_FLAGS(HotKeyModifiers, HotKeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(HotKeyModifiers)

// A key combination of the hot-key layer: one key (an X keysym) and its modifiers.
struct HotKeyCombo {
    quint32 keysym = 0;
    HotKeyModifiers modifiers;

    // The keysym of a key name, matched without regard to case: the letters "A" to "Z", the
    // digits "0" to "9", "F1" to "F12", "Escape" ("Esc"), "Space", "Return", "Tab".
    static std::optional<quint32> keysymForName(const QString &name);
    static std::optional<HotKeyCombo> fromName(const QString &keyName, HotKeyModifiers modifiers);

    // X11 modifier mask of the modifiers: Super = Mod4, Alt = Mod1, Ctrl = Control, Shift.
    static quint16 x11ModifierMask(HotKeyModifiers modifiers);
    // The masks to grab so the key works whatever the state of Caps Lock and Num Lock.
    static QList<quint16> grabMasks(quint16 mask, quint16 numLockMask);

    // "Super+J", for log lines.
    QString describe() const;
    // The combination as the desktop portal's shortcuts take it: "LOGO+j", "CTRL+ALT+F5".
    QString portalTrigger() const;

    bool operator==(const HotKeyCombo &) const = default;
};
