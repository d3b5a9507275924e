#pragma once

#include <QObject>

#include <functional>

// The main queue: work handed to it runs on the GUI thread, in order, from the event loop.
// Safe to call from any thread.
class MainQueue {
public:
    // Runs fn on the main thread at the next turn of the event loop.
    void async(std::function<void()> fn);
    // Same, but dropped when context is destroyed before it runs.
    void async(QObject *context, std::function<void()> fn);
    // Runs fn on the main thread after ms milliseconds.
    void after(int ms, std::function<void()> fn);
    void after(int ms, QObject *context, std::function<void()> fn);
};

MainQueue &mainQueue();

// Shorthands for the main queue's delayed work.
inline void after(int ms, std::function<void()> fn) {
    mainQueue().after(ms, std::move(fn));
}
