#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/audio/PcmPlayer.h"
#include "support/AsrStandIn.h"
#include "support/FakeBackend.h"
#include "support/FakeSpeechService.h"
#include "support/PulseFixture.h"

class SpeechFeaturePage;

// A microphone for the pages' sessions in the private sound server of scripts/test: a null
// sink that a sine tone (a minute long) plays into, and a microphone input recording its
// monitor, made the default input. Removed again, with the defaults put back, when destroyed.
class MicrophoneTone {
public:
    MicrophoneTone();

    static bool haveTestServer() { return PulseFixture::haveTestServer(); }
    bool isReady() const { return m_ready; }
    static QString defaultSource() { return PulseFixture::defaultSource(); }

    static inline const QString kSourceName = QStringLiteral("velqo_test_mic");

private:
    PulseFixture m_pulse;
    PcmPlayer m_tone; // the server's own tone generator is PulseAudio's only
    bool m_ready = false;
};

// The live share server, with the share connection open as the live subtitle page opens it.
class LiveShareServer {
public:
    LiveShareServer();
    // Whether the share client is connected here.
    bool isConnected() const;
    // The frames received so far, decoded.
    QList<QJsonObject> frames() const;

private:
    AsrStandIn m_standIn;
};

// Session recordings from the default input of the sound server: RecordingTool gets its input
// here, since the application has no recording device of its own yet.
void recordFromSoundServer();

// What every page test stands on: a signed-in user (u-1), the backend with three languages
// (简体中文, 英语（美国）, 日语) for both lists and a speech token, and the speech service.
class SpeechPagesStandIns {
public:
    // Once per test class: the service-key cipher, and recordings from the sound server.
    static void setUpOnce();
    void setUp();
    void tearDown();

    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<FakeSpeechService> speech;
};

// Waits until a page has its lists and its loading overlay has gone.
bool waitUntilLoaded(SpeechFeaturePage *page);
// A page in a window of the feature windows' size, shown.
template <typename Page> std::unique_ptr<Page> showPage() {
    auto page = std::make_unique<Page>();
    page->resize(800, 350);
    page->show();
    return page;
}
// A click on the start button, once the overlay of the last click has gone.
bool clickStart(SpeechFeaturePage *page);

// The backend the pages talk to: language lists of type 4 (the same for source and target)
// and speech tokens, encrypted with ServiceKeyCipher's test key as the backend sends them.
namespace SpeechPagesBackend {
// An entry of a language list.
QJsonObject language(const QString &name, const QString &originalKey, const QString &translationKey);
// Lists for both isOriginal values and GET /api/SecretKey/GetTokenV2 with token `token`.
void serve(FakeBackend &backend, const QJsonArray &languages, const QByteArray &token);
// Signs in the user u-1 (its id goes into share frames), with further stored members given as
// JSON members ("\"key\": value, …").
void seedProfile(const QByteArray &moreMembers = QByteArray());
} // namespace SpeechPagesBackend
