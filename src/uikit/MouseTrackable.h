#pragma once

#include <QFlags>

#include <functional>

// What a mouse tracker reports, in this order.
enum class MouseMoveEvent { exited, entered };

enum MouseTrackOptionBit {
    // A mouse-down inside the tracked view is reported as exited.
    downAsExit = 1,
};
using MouseTrackOption = QFlags<MouseTrackOptionBit>;

// Something that reports the pointer entering and leaving a view to one observer.
class MouseTrackable {
public:
    using Observer = std::function<void(MouseMoveEvent)>;
    virtual ~MouseTrackable() = default;
    // Replaces the earlier option and observer.
    virtual void subscribe(MouseTrackOption option, Observer observer) = 0;
};
