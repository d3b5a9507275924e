#pragma once

#include <QString>

#include "core/VersionModel.h"

// When the update alert comes up and how it behaves, versions compared segment by segment
// (VersionModel::compareVersions: 1.2.10 is newer than 1.2.9 and older than 1.3.0).
class VersionAlertRule {
public:
    // The home page presents the alert for an enabled notice of a newer version.
    static bool homePresents(const VersionModel &model, const QString &runningVersion);

    struct Shape {
        bool closeShown = true;           // false for a forced update
        bool backdropTakesClicks = false; // the backdrop acts like the button
    };
    // The alert's shape for a model: a version that is not newer keeps the close image and an
    // inert backdrop; a newer one hides the close image when forced and lets the backdrop act
    // like the button when the notice is not enabled.
    static Shape shape(const VersionModel &model, const QString &runningVersion);
};
