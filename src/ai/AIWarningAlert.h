#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <optional>

// The modal one-button alert with which the AI pages report an error that needs acknowledging.
class AIWarningAlert {
public:
    enum class Style { warning, informational, critical };

    struct Request {
        QString message;
        QString informativeText;
        bool hasIcon = false;
        Style style = Style::warning;
    };

    // Shows the alert and returns once it is dismissed. Main thread only.
    static void show(const QString &message, const QString &informativeText, const std::optional<QIcon> &icon,
                     Style style);

    // Replaces the modal box (tests record requests instead of blocking); empty restores it.
    using Presenter = std::function<void(const Request &)>;
    static void setPresenter(Presenter presenter);
};

// The AI pages' name for AIWarningAlert::show.
void showAlert(const QString &message, const QString &informativeText, const std::optional<QIcon> &icon,
               AIWarningAlert::Style style);
