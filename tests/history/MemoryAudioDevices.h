#pragma once

#include <QVector>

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
    RecordingOutput::FramesSource pull;
    int inputRate = 0, inputChannels = 0, outputRate = 0, outputChannels = 0;
    bool paused = false;
    int outputsStarted = 0;

    void feed(const QVector<qint16> &samples, int channels = 2) {
        std::thread capture([&] {
            std::lock_guard<std::mutex> lock(mutex);
            if (onFrames)
                onFrames(samples.constData(), samples.size() / channels);
        });
        capture.join();
    }

    // Pulls up to frames frames the way a playback thread would; returns the samples.
    QVector<qint16> drain(qint64 frames) {
        QVector<qint16> out;
        std::thread playback([&] {
            std::lock_guard<std::mutex> lock(mutex);
            if (!pull || paused)
                return;
            QVector<qint16> buffer(512 * outputChannels);
            while (frames > 0) {
                const qint64 n = pull(buffer.data(), std::min<qint64>(frames, 512));
                if (n <= 0)
                    break;
                out += buffer.mid(0, int(n * outputChannels));
                frames -= n;
            }
        });
        playback.join();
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
    ~MemoryOutput() override { stop(); }
    QString start(int sampleRate, int channels, FramesSource pull) override {
        std::lock_guard<std::mutex> lock(m_audio->mutex);
        m_audio->outputRate = sampleRate;
        m_audio->outputChannels = channels;
        m_audio->pull = std::move(pull);
        m_audio->paused = false;
        ++m_audio->outputsStarted;
        return {};
    }
    void setPaused(bool paused) override {
        std::lock_guard<std::mutex> lock(m_audio->mutex);
        m_audio->paused = paused;
    }
    void stop() override {
        std::lock_guard<std::mutex> lock(m_audio->mutex);
        m_audio->pull = nullptr;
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
