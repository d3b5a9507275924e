/*
 * Translates between the argument text of a combined output's module and the outputs and drift
 * setting it stands for.
 */
#include "platform/audio/CombineSinkComposition.h"

#include "platform/audio/ModuleArguments.h"

CombineSinkComposition CombineSinkComposition::fromModuleArguments(const QString &arguments) {
    const QMap<QString, QString> args = ModuleArguments::parse(arguments);
    // Older servers call the list "slaves", newer ones also accept "sinks".
    const QString list = args.value(QStringLiteral("sinks"), args.value(QStringLiteral("slaves")));
    CombineSinkComposition c;
    c.outputs = list.split(',', Qt::SkipEmptyParts);
    for (QString &o : c.outputs)
        o = o.trimmed();
    if (args.contains(QStringLiteral("adjust_time"))) {
        bool ok = false;
        const int seconds = args.value(QStringLiteral("adjust_time")).toInt(&ok);
        // An adjust_time that is not a whole number counts as off, like 0. For example, "sinks=a,b
        // adjust_time=0" gives the outputs a and b without correction.
        c.driftCorrection = ok && seconds > 0;
    }
    return c;
}

QString CombineSinkComposition::moduleArguments(const QString &sinkName, const QString &description) const {
    QStringList parts{ModuleArguments::pair(QStringLiteral("sink_name"), sinkName),
                      ModuleArguments::pair(QStringLiteral("sink_properties"),
                                            ModuleArguments::descriptionProperty(description)),
                      ModuleArguments::pair(QStringLiteral("slaves"), outputs.join(','))};
    // Written only to turn the correction off; leaving adjust_time out reads back as on in
    // fromModuleArguments.
    if (!driftCorrection)
        parts << ModuleArguments::pair(QStringLiteral("adjust_time"), QStringLiteral("0"));
    return parts.join(' ');
}
