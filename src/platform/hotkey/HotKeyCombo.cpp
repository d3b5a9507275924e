/*
 * Translates key names and modifier flags into the keysyms and masks that X11 grabs use, and back
 * into text for logs and the portal. Names are reduced to one keysym per key, letters in lower
 * case, and both text forms are built from that keysym by the same two helpers. Nothing here keeps
 * state or talks to the X server.
 */
#include "platform/hotkey/HotKeyCombo.h"

namespace {
// X11 modifier bits (X.h): ShiftMask, LockMask, ControlMask, Mod1Mask, Mod4Mask.
constexpr quint16 kShift = 1 << 0;
constexpr quint16 kLock = 1 << 1;
constexpr quint16 kControl = 1 << 2;
constexpr quint16 kMod1 = 1 << 3;
constexpr quint16 kMod4 = 1 << 6;

// Keysyms (keysymdef.h) of the named keys that are not plain ASCII.
constexpr quint32 kEscape = 0xff1b;
constexpr quint32 kReturn = 0xff0d;
constexpr quint32 kTab = 0xff09;
// F1 to F12 have consecutive keysyms, so F5 is 0xffbe + 4 = 0xffc2.
constexpr quint32 kF1 = 0xffbe;
} // namespace

std::optional<quint32> HotKeyCombo::keysymForName(const QString &name) {
    const QString n = name.trimmed().toLower();
    // Single characters are settled first, so "f" is the letter and does not reach the
    // function-key branch.
    if (n.size() == 1) {
        const char16_t c = n.at(0).unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            return quint32(c); // Latin-1 keysyms equal their character codes
        return std::nullopt;
    }
    if (n == QLatin1String("escape") || n == QLatin1String("esc"))
        return kEscape;
    if (n == QLatin1String("space"))
        return quint32(' ');
    if (n == QLatin1String("return"))
        return kReturn;
    if (n == QLatin1String("tab"))
        return kTab;
    if (n.startsWith(QLatin1Char('f'))) {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        // Comparing with the number written back rejects spellings toInt() accepts, such as "f05"
        // or "f+5".
        if (ok && f >= 1 && f <= 12 && n.mid(1) == QString::number(f))
            return kF1 + quint32(f - 1);
    }
    return std::nullopt;
}

std::optional<HotKeyCombo> HotKeyCombo::fromName(const QString &keyName, HotKeyModifiers modifiers) {
    const auto keysym = keysymForName(keyName);
    if (!keysym)
        return std::nullopt;
    return HotKeyCombo{*keysym, modifiers};
}

quint16 HotKeyCombo::x11ModifierMask(HotKeyModifiers modifiers) {
    quint16 mask = 0;
    if (modifiers & HotKeyModifier::command)
        mask |= kMod4;
    if (modifiers & HotKeyModifier::option)
        mask |= kMod1;
    if (modifiers & HotKeyModifier::control)
        mask |= kControl;
    if (modifiers & HotKeyModifier::shift)
        mask |= kShift;
    return mask;
}

// X matches a grab's modifiers exactly, so each lock state needs its own grab. Super (64) with Num
// Lock on 16 gives 64, 66, 80 and 82. Without a separate Num Lock bit the last two would repeat
// the first two, so they are left out.
QList<quint16> HotKeyCombo::grabMasks(quint16 mask, quint16 numLockMask) {
    QList<quint16> masks{mask, quint16(mask | kLock)};
    if (numLockMask && !(numLockMask & kLock)) {
        masks.append(quint16(mask | numLockMask));
        masks.append(quint16(mask | numLockMask | kLock));
    }
    return masks;
}

namespace {
// The key's name as the X keysym table spells it ("j", "space", "Escape", "F5").
QString keysymName(quint32 keysym) {
    // Must precede the ASCII case, which would return a blank character.
    if (keysym == quint32(' '))
        return QStringLiteral("space");
    if (keysym < 0x80)
        return QChar(char16_t(keysym));
    if (keysym == kEscape)
        return QStringLiteral("Escape");
    if (keysym == kReturn)
        return QStringLiteral("Return");
    if (keysym == kTab)
        return QStringLiteral("Tab");
    if (keysym >= kF1 && keysym < kF1 + 12)
        return QStringLiteral("F%1").arg(keysym - kF1 + 1);
    // Other keysyms are still shown, in hexadecimal: 0xff55 gives "0xff55".
    return QStringLiteral("0x%1").arg(keysym, 0, 16);
}

// names must hold four entries in the sequence of order[]. That sequence is fixed, so control and
// command with "J" give "Ctrl+Super+J" however the flags were combined.
QString joined(HotKeyModifiers modifiers, const QStringList &names, const QString &key) {
    QStringList parts;
    const HotKeyModifier order[] = {HotKeyModifier::control, HotKeyModifier::option, HotKeyModifier::shift,
                                    HotKeyModifier::command};
    for (int i = 0; i < 4; ++i) {
        if (modifiers & order[i])
            parts << names.at(i);
    }
    parts << key;
    return parts.join(QLatin1Char('+'));
}
} // namespace

QString HotKeyCombo::describe() const {
    QString key = keysymName(keysym);
    if (keysym == quint32(' '))
        key = QStringLiteral("Space");
    else if (keysym < 0x80)
        key = key.toUpper();
    return joined(modifiers, {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"), QStringLiteral("Super")},
                  key);
}

// The key keeps its keysym spelling, so the letter stays lower case: "LOGO+j", where describe()
// gives "Super+J".
QString HotKeyCombo::portalTrigger() const {
    return joined(modifiers, {QStringLiteral("CTRL"), QStringLiteral("ALT"), QStringLiteral("SHIFT"), QStringLiteral("LOGO")},
                  keysymName(keysym));
}
