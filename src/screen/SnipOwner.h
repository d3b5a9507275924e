#pragma once

#include <QList>
#include <QRect>

#include "screen/CaptureState.h"

class QWidget;

// What an overlay asks of the tool that opened it (the region picker or the quick translation).
class SnipOwner {
public:
    virtual ~SnipOwner() = default;
    virtual CaptureState captureState() const = 0;
    virtual void setCaptureState(CaptureState state) = 0;
    // Whether the tool is open (its overlays shown, or their pictures still being taken).
    virtual bool isRunning() const = 0;
    // Closes every overlay of the tool.
    virtual void closeOverlays() = 0;
    // Counts the openings: a delayed step of one opening must not act on the next.
    virtual quint64 session() const = 0;
    // The windows on screen when the tool opened, front to back, in global points (y-down).
    virtual QList<QRect> windowFrames() const { return {}; }
    // The application's window the user was in when the tool opened (nullptr when the user
    // was in another application's window).
    virtual QWidget *startedFrom() const { return nullptr; }
};
