#pragma once

// Translates the saved screen region; started and stopped by the user's screen-translation key.
class ScreenTanslateTool {
public:
    static ScreenTanslateTool &shared();

    // While a profile is stored: stops the tool when it runs, else starts it. Signed out: nothing.
    void start();
    void stop();

    bool isRunning() const { return m_running; }

private:
    ScreenTanslateTool() = default;
    bool m_running = false;
};
