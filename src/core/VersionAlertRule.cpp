/*
 * Decides on the update alert from the notice's flags and a strict version comparison, so an equal
 * or older version never presents it.
 */
#include "core/VersionAlertRule.h"

bool VersionAlertRule::homePresents(const VersionModel &model, const QString &runningVersion) {
    return model.enable && model.isNewerThan(runningVersion);
}

VersionAlertRule::Shape VersionAlertRule::shape(const VersionModel &model, const QString &runningVersion) {
    Shape s;
    if (!model.isNewerThan(runningVersion))
        return s;
    // Reached only for a newer version, so isForce alone cannot hide the close image.
    s.closeShown = !model.isForce;
    s.backdropTakesClicks = !model.enable;
    return s;
}
