#pragma once

#include <QString>
#include <QStringList>

// What a combined output (module-combine-sink) is made of: the outputs it plays into, in
// order, and whether it corrects the clock drift between them. Read from and written as the
// module's arguments; a loaded module cannot change, so writing means loading it anew.
struct CombineSinkComposition {
    QStringList outputs;
    bool driftCorrection = true; // adjust_time absent or above 0

    static CombineSinkComposition fromModuleArguments(const QString &arguments);
    QString moduleArguments(const QString &sinkName, const QString &description) const;

    bool operator==(const CombineSinkComposition &) const = default;
};
