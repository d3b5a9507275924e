#include "SpeechPagesFixture.h"

#include <QJsonDocument>
#include <QTest>

#include "core/FNetworkTool.h"
#include "history/RecordingTool.h"
#include "live/SpeechFeaturePage.h"
#include "session/SubtitleTool.h"
#include "platform/audio/PulseRecordStream.h"
#include "support/ServiceKeyCipher.h"
#include "support/SoundServerInput.h"
#include "support/TestHelpers.h"
#include "uikit/CustomButton.h"
#include "uikit/LoadingView.h"


void SpeechPagesStandIns::setUpOnce() {
    ServiceKeyCipher::useTestKey();
    if (MicrophoneTone::haveTestServer())
        recordFromSoundServer();
}

void SpeechPagesStandIns::setUp() {
    // The reset comes first, as it would wipe the profile seeded next.
    TestHelpers::resetUserDefaults();
    SpeechPagesBackend::seedProfile();
    backend = std::make_unique<FakeBackend>();
    FNetworkTool::setBaseHost(backend->baseUrl());
    SpeechPagesBackend::serve(*backend,
                              QJsonArray{SpeechPagesBackend::language("简体中文", "zh-CN", "zh-Hans"),
                                         SpeechPagesBackend::language("英语（美国）", "en-US", "en"),
                                         SpeechPagesBackend::language("日语", "ja-JP", "ja")},
                              "speech-token");
    speech = std::make_unique<FakeSpeechService>();
    speech->useForSpeech();
}

void SpeechPagesStandIns::tearDown() {
    TestHelpers::drainMainQueue(100);
    speech.reset();
    backend.reset();
}

bool waitUntilLoaded(SpeechFeaturePage *page) {
    return TestHelpers::waitUntil([page] {
        // Each of the three popups needs an entry, so a page given empty lists never counts as
        // loaded.
        for (int i = 0; i < 3; ++i) {
            if (page->popup(i)->count() == 0)
                return false;
        }
        return page->tipView()->isHidden();
    });
}

bool clickStart(SpeechFeaturePage *page) {
    if (!TestHelpers::waitUntil([page] { return page->tipView()->isHidden(); }))
        return false;
    // True means that the click was made, not that a session started or stopped.
    QTest::mouseClick(page->startBtn(), Qt::LeftButton);
    return true;
}

LiveShareServer::LiveShareServer() {
    // The address is in the environment before the client is told to connect.
    qputenv("VELQO_LIVE_SHARE_WS", m_standIn.hostSetting().toUtf8());
    SubtitleTool::shared().connect();
}

bool LiveShareServer::isConnected() const {
    // Both ends must agree: the client's own state, and the newest connection the server holds, as
    // earlier ones may be closed.
    return SubtitleTool::shared().isConnected() && !m_standIn.peers.isEmpty() &&
           !m_standIn.peers.last()->closed;
}

QList<QJsonObject> LiveShareServer::frames() const {
    QList<QJsonObject> out;
    // Frames of all connections are gathered, in the order the connections were made. A text that
    // is not a JSON object shows up as an empty object.
    for (const auto &peer : m_standIn.peers) {
        for (const QString &text : peer->texts)
            out << QJsonDocument::fromJson(text.toUtf8()).object();
    }
    return out;
}

void recordFromSoundServer() {
    SoundServerInput::useForRecordings();
}

MicrophoneTone::MicrophoneTone() {
    if (!haveTestServer())
        return;
    const QString air = QStringLiteral("velqo_test_mic_air");
    bool madeDefault = false;
    // The order matters: the sink must exist before the tone plays into it and before its monitor
    // can feed the input. The first step that fails skips the rest and leaves the microphone not
    // ready.
    m_ready =
        m_pulse.loadNullSink(air, QStringLiteral("MicAir")) != UINT32_MAX &&
        m_tone.play(PulseFixture::tone(440, 60000), 16000, 1, air).ok() &&
        m_pulse.loadInput(kSourceName, QStringLiteral("Test Microphone"), QStringLiteral("microphone"),
                          air + QStringLiteral(".monitor")) != UINT32_MAX;
    if (m_ready)
        PulseFixture::pactl({"set-default-source", kSourceName}, &madeDefault);
    m_ready = m_ready && madeDefault;
}

namespace SpeechPagesBackend {

QJsonObject language(const QString &name, const QString &originalKey, const QString &translationKey) {
    // The first character of the name: 日语 gives 日.
    return {{"firstLetters", name.left(1)},
            {"name", name},
            {"originalKey", originalKey},
            {"translationKey", translationKey}};
}

void serve(FakeBackend &backend, const QJsonArray &languages, const QByteArray &token) {
    backend.setHandler("/api/language/getlist", [languages](const FakeBackend::Request &) {
        FakeBackend::Reply reply;
        reply.body =
            QJsonDocument(FakeBackend::envelope(true, "ok", languages)).toJson(QJsonDocument::Compact);
        return reply;
    });
    backend.replySuccess(
        "/api/SecretKey/GetTokenV2",
        QJsonObject{{"key", ServiceKeyCipher::encrypt(token)}, {"area", "westeurope"}, {"expires", 480}});
}

void seedProfile(const QByteArray &moreMembers) {
    // The text closes userInfo but leaves the outer object open. Further members thus land beside
    // userInfo, not in it: "k": 1 gives {"userInfo": {…}, "k": 1} once the last brace is added.
    QByteArray json = R"({"userInfo": {"account": "a", "agoraId": "", "avatarAddress": "",
        "hasPassword": true, "userId": "u-1", "mobile": "", "nickName": "n"})";
    if (!moreMembers.isEmpty())
        json += ", " + moreMembers;
    TestHelpers::seedUserDefaults(json + "}");
}

} // namespace SpeechPagesBackend
