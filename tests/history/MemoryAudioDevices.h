#pragma once

#include <QByteArray>
#include <QVector>

#include <algorithm>
#include <cstring>

#include <memory>
#include <mutex>
#include <thread>

#include "history/RecordingInput.h"
#include "history/RecordingOutput.h"
#include "history/RecordingTool.h"

// In-memory sound devices for RecordingTool: the test feeds the input and drains the output,
// each time from another thread, as the real capture and playback threads would.
struct MemoryAudio {
    std::mutex mutex;
    RecordingInput::FramesHandler onFrames;
    int inputRate = 0, inputChannels = 0;

    // What the output was given, and how much of it has been "heard".
    QByteArray played;
    int outputRate = 0, outputChannels = 0;
    qsizetype heardBytes = 0;
    bool paused = false;
    int plays = 0;

    void feed(const QVector<qint16> &samples, int channels = 2) {
        std::thread capture([&] {
            std::lock_guard<std::mutex> lock(mutex);
            if (onFrames)
                onFrames(samples.constData(), samples.size() / channels);
        });
        capture.join();
    }

    // Lets up to frames frames be heard, as the device would while playing; returns them.
    QVector<qint16> listen(qint64 frames) {
        if (paused || outputChannels == 0)
            return {};
        const qsizetype bytes = std::min<qsizetype>(frames * outputChannels * 2, played.size() - heardBytes);
        QVector<qint16> out(bytes / 2);
        std::memcpy(out.data(), played.constData() + heardBytes, size_t(bytes));
        heardBytes += bytes;
        return out;
    }
};

class MemoryInput : public RecordingInput {
public:
    explicit MemoryInput(std::shared_ptr<MemoryAudio> audio)
        : m_audio(std::move(audio)) {}
    QString start(int sampleRate, int channels, FramesHandler onFrames) override {
        std::lock_guard<std::mutex> lock(m_audio->mutex);
        m_audio->inputRate = sampleRate;
        m_audio->inputChannels = channels;
        m_audio->onFrames = std::move(onFrames);
        return {};
    }
    void stop() override {
        std::lock_guard<std::mutex> lock(m_audio->mutex);
        m_audio->onFrames = nullptr;
    }

private:
    std::shared_ptr<MemoryAudio> m_audio;
};

class MemoryOutput : public RecordingOutput {
public:
    explicit MemoryOutput(std::shared_ptr<MemoryAudio> audio)
        : m_audio(std::move(audio)) {}
    QString play(const QByteArray &pcm, int sampleRate, int channels) override {
        m_audio->played = pcm;
        m_audio->outputRate = sampleRate;
        m_audio->outputChannels = channels;
        m_audio->heardBytes = 0;
        m_audio->paused = false;
        ++m_audio->plays;
        return {};
    }
    void pause() override { m_audio->paused = true; }
    void resume() override { m_audio->paused = false; }
    void stop() override { m_audio->outputChannels = 0; }
    double position() const override {
        return m_audio->outputChannels
                   ? double(m_audio->heardBytes) / (2.0 * m_audio->outputChannels * m_audio->outputRate)
                   : 0.0;
    }
    bool hasFinished() const override {
        return m_audio->outputChannels && m_audio->heardBytes == m_audio->played.size();
    }

private:
    std::shared_ptr<MemoryAudio> m_audio;
};

// Points tool at a fresh pair of memory devices and returns their shared state.
inline std::shared_ptr<MemoryAudio> useMemoryAudio(RecordingTool &tool) {
    auto audio = std::make_shared<MemoryAudio>();
    tool.setAudioDevices([audio] { return std::make_unique<MemoryInput>(audio); },
                         [audio] { return std::make_unique<MemoryOutput>(audio); });
    return audio;
}
