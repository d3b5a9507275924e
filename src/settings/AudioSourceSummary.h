#pragma once

#include <QString>

class AudioSystem;

// What the audio source page says about the sound server: the default input and output the
// user hears and speaks through, and whether the loopback output that system sound is
// recorded from is there. Read fresh on each call; widget-free.
struct AudioSourceSummary {
    static inline const QString kNoDevice = QStringLiteral("无");
    static inline const QString kNoServer = QStringLiteral("无法连接声音服务");

    QString inputText;    // "当前输入设备：…"
    QString outputText;   // "当前输出设备：…"
    QString loopbackText; // whether system sound can be captured, and how to make it so
    bool serverReachable = false;
    bool loopbackInstalled = false;

    static AudioSourceSummary read(AudioSystem &system, const QString &loopbackDescription);
};
