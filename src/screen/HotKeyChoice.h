#pragma once

#include <QString>
#include <QStringList>

// The screen-translation hot key as the user chooses it: one modifier and one letter, stored
// as "screen_key_one" and "screen_key_two" (command + T when nothing is stored).
class HotKeyChoice {
public:
    static const QStringList &modifiers(); // "control", "option", "command"
    static const QStringList &letters();   // "A" … "Z"

    // The stored texts as given ("command" / "T" when absent).
    static QString storedModifier();
    static QString storedLetter();
    // The item to select for a stored text: itself when offered, else the default.
    static QString modifierToSelect(const QString &stored);
    static QString letterToSelect(const QString &stored);

    static void store(const QString &modifier, const QString &letter);

    // A modifier as Linux keyboards label it: "command" is Super, "option" Alt, "control" Ctrl.
    static QString modifierLabel(const QString &modifier);
    // The fixed region hot key and the stored screen-translation hot key as the user presses
    // them ("Super+J", "Super+T").
    static QString snipKeys();
    static QString storedKeys();

    // "翻译前请先设置好屏幕翻译区域…" ending in the stored hot key.
    static QString tipText();
};
