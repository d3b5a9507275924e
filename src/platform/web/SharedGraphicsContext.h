#pragma once

// The web engine draws its pages with GL contexts it shares with the application's windows,
// through Qt's global share context. Qt makes that context while it builds the application
// object when asked beforehand (Qt::AA_ShareOpenGLContexts), which costs every start a GL
// context and the GL driver with it (on a software renderer tens of MB and a few hundred
// milliseconds), whether or not the run ever shows a web page. The context is made here instead,
// on the GUI thread, just before the web engine's library is loaded with the first web view:
// the engine finds it as if it had been made at start.
class SharedGraphicsContext {
public:
    // Makes the global share context unless there is one, and asks Qt's widgets to share with
    // it. True when a valid share context exists afterwards; false when no GL context can be
    // made here (the engine then draws without GL).
    static bool ensure();
};
