#pragma once

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

// How the screens before sign-in hand the main window on: the window takes its new style at
// once and, a moment later on the main queue, the next page (and background, when given). The
// switch belongs to the window, not to the page it replaces. Without a main window nothing
// happens.
namespace ScreenSwitch {

void replaceContent(int styleMask, int delayMs, const std::function<QWidget *()> &makePage,
                    const std::optional<QColor> &background = std::nullopt);

// Back to a new sign-in page: the standard style, the page 0.01 s later.
void showLogin();

} // namespace ScreenSwitch
