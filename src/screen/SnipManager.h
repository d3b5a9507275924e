#pragma once

// The screen-region picker started by the Super+J hot key.
class SnipManager {
public:
    static SnipManager &shared();

    // While a profile is stored and no picking runs: starts picking a region. Otherwise nothing.
    void start();
    // Ends the picking (the overlays call this when they close).
    void stop();

    bool isRunning() const { return m_running; }

private:
    SnipManager() = default;
    bool m_running = false;
};
