/*
 * Keeps the hot key's two halves in the user defaults and turns them into text for display.
 * Reading and checking are separate steps: storedModifier and storedLetter return what is stored,
 * while modifierToSelect and letterToSelect put the default in place of a text that is not
 * offered.
 */
#include "screen/HotKeyChoice.h"

#include "platform/defaults/UserDefaults.h"

const QStringList &HotKeyChoice::modifiers() {
    static const QStringList list = {"control", "option", "command"};
    return list;
}

const QStringList &HotKeyChoice::letters() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList list = [] {
        QStringList l;
        for (char c = 'A'; c <= 'Z'; ++c)
            l.append(QString(QLatin1Char(c)));
        return l;
    }();
    return list;
}

QString HotKeyChoice::storedModifier() {
    const UserDefaults &d = UserDefaults::standard();
    // Only a missing key gives the default here; an empty or unknown stored text comes back as it
    // is.
    return d.contains(QStringLiteral("screen_key_one")) ? d.string(QStringLiteral("screen_key_one"))
                                                        : QStringLiteral("command");
}

QString HotKeyChoice::storedLetter() {
    const UserDefaults &d = UserDefaults::standard();
    return d.contains(QStringLiteral("screen_key_two")) ? d.string(QStringLiteral("screen_key_two"))
                                                        : QStringLiteral("T");
}

QString HotKeyChoice::modifierToSelect(const QString &stored) {
    return modifiers().contains(stored) ? stored : QStringLiteral("command");
}

// The match is case-sensitive: a stored "k" is not among the letters and selects "T", not "K".
QString HotKeyChoice::letterToSelect(const QString &stored) {
    return letters().contains(stored) ? stored : QStringLiteral("T");
}

void HotKeyChoice::store(const QString &modifier, const QString &letter) {
    UserDefaults &d = UserDefaults::standard();
    d.setValue(QStringLiteral("screen_key_one"), modifier);
    d.setValue(QStringLiteral("screen_key_two"), letter);
}

QString HotKeyChoice::modifierLabel(const QString &modifier) {
    if (modifier == QLatin1String("control"))
        return QStringLiteral("Ctrl");
    if (modifier == QLatin1String("option"))
        return QStringLiteral("Alt");
    // Every text other than "control" and "option" ends here, not only "command".
    return QStringLiteral("Super");
}

QString HotKeyChoice::snipKeys() {
    return modifierLabel(QStringLiteral("command")) + QStringLiteral("+J");
}

QString HotKeyChoice::storedKeys() {
    // The modifier is checked before it is labelled: "option" with "K" reads "Alt+K".
    return modifierLabel(modifierToSelect(storedModifier())) + QLatin1Char('+') + storedLetter();
}

QString HotKeyChoice::tipText() {
    return QStringLiteral("翻译前请先设置好屏幕翻译区域，设置快捷键为:") + snipKeys() +
           QStringLiteral("\n\n实时翻译选中区域快捷键为: ") + storedKeys();
}
