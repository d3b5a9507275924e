#pragma once

#include "history/SessionExporter.h"

class QWidget;

// How the history pages export: the save panel over the page's window, the short tips in the
// page's container, a failure tip and the success notice over that container.
class PageExportHooks {
public:
    static SessionExporter::Hooks make(QWidget *page);
};
