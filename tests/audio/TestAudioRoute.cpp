/*
 * Exercises VQAudioDeviceManager on a private sound server: finding the loopback, building and
 * reusing the combined output, switching the defaults and putting them back. init() gives each
 * test a microphone as default input and "spk" as default output, and tests add a loopback or an
 * existing aggregate as needed. The aggregate plays to the loopback and the speakers at once, so
 * sound stays audible while the loopback's monitor can be recorded. Results are mostly read back
 * from the server through PulseFixture and not from the manager's own account.
 */
#include <QProcess>
#include <QTest>

#include <memory>

#include <pulse/def.h>

#include "ChunkLog.h"
#include "support/PulseFixture.h"
#include "platform/audio/PcmPlayer.h"
#include "platform/audio/PulseAudioSystem.h"
#include "speech/VQAudioDeviceManager.h"
#include "speech/VQRecorderManager.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {
const QString kLoopback = "velqo_test_loopback";
const QString kMic = "velqo_test_mic";
// The UID the manager itself looks for, so an aggregate loaded by a test is taken for the
// manager's own.
const QString kAggregate = VQAudioDeviceManager::kMultiOutputUID;

// The real server, except that switching the default output can be made to fail.
class FlakyOutputSwitch : public PulseAudioSystem {
public:
    bool failOutputSwitch = false;
    AudioStatus setDefaultSink(const QString &name) override {
        // Returns before the server is touched, so the default output stays what it was.
        if (failOutputSwitch)
            return AudioStatus::fromPulse(PA_ERR_ACCESS);
        return PulseAudioSystem::setDefaultSink(name);
    }
};

// Parses the arguments the server holds for the loaded module. The order is kept, so callers
// compare with the loopback first, as in "velqo_test_loopback,spk".
QString aggregateOutputs() {
    return CombineSinkComposition::fromModuleArguments(PulseFixture::sinkModuleArguments(kAggregate))
        .outputs.join(',');
}

// A module loaded anew gets another index, so an unchanged number shows that the sink was not
// rebuilt. -1 stands for a sink that does not exist.
int ownerModule(const QString &sink) {
    const auto s = PulseFixture::sink(sink);
    return s ? s->value("owner_module").toInt() : -1;
}

// Reads the first channel only and turns text such as "30%" into 0.3. A missing source gives -1,
// which fails a check for a high volume.
double sourceVolume(const QString &name) {
    const auto s = PulseFixture::source(name);
    if (!s)
        return -1;
    const QJsonObject channels = s->value("volume").toObject();
    return channels.begin()->toObject().value("value_percent").toString().remove('%').toDouble() / 100.0;
}

// Builds a source by hand for the rule table, with just the fields that vary there.
AudioDevice input(const QString &description, const QString &formFactor = {}, const QString &port = {},
                  const QString &monitorOf = {}) {
    AudioDevice d;
    d.kind = AudioDevice::Kind::Source;
    d.description = description;
    d.formFactor = formFactor;
    d.activePort = port;
    d.monitorOf = monitorOf;
    return d;
}
} // namespace

// Lets the data table carry AudioDevice as a column and QFETCH read it back.
Q_DECLARE_METATYPE(AudioDevice)

class TestAudioRoute : public QObject {
    Q_OBJECT
    std::unique_ptr<PulseFixture> pulse;
    // The same object the manager works on, so a test can make the output switch fail after the
    // manager is built.
    std::shared_ptr<FlakyOutputSwitch> system;
    std::unique_ptr<VQAudioDeviceManager> manager;

    // A failing QVERIFY returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    void loadLoopback() {
        QVERIFY(pulse->loadNullSink(kLoopback, VQAudioDeviceManager::kLoopbackName) != UINT32_MAX);
    }
    // With drift set to false it loads an aggregate without drift correction, the faulty state the
    // repair test starts from.
    void loadAggregate(const QStringList &outputs, bool drift = true) {
        const QString args =
            CombineSinkComposition{outputs, drift}.moduleArguments(kAggregate, "VQ Multi-Output");
        QVERIFY(pulse->loadModule("module-combine-sink", {args}) != UINT32_MAX);
    }

private Q_SLOTS:
    void initTestCase() {
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
    }
    void init() {
        pulse = std::make_unique<PulseFixture>();
        // The microphone must exist before it can be made the default input below. "spk" is not
        // loaded here and has to be there already.
        QVERIFY(pulse->loadInput(kMic, "Test Microphone", "microphone") != UINT32_MAX);
        PulseFixture::pactl({"set-default-sink", "spk"});
        PulseFixture::pactl({"set-default-source", kMic});
        system = std::make_shared<FlakyOutputSwitch>();
        manager = std::make_unique<VQAudioDeviceManager>(system);
        manager->setMicRelaySource([] { return false; });
    }
    // Goes from user to used: first the manager, then the sound system it works on, last the
    // fixture with its server modules.
    void cleanup() {
        manager.reset();
        system.reset();
        pulse.reset();
    }

    void devicesAreListedWithDescriptionsAndTheLoopbackFoundExactly() {
        // A sink with a merely similar description must not pass for the loopback, so with only
        // this one present every route is refused and no aggregate appears.
        QVERIFY(pulse->loadNullSink("velqo_test_near", "velqoOutput 2ch (copy)") != UINT32_MAX);
        QVERIFY(!manager->makeSystemAudioRoute());
        QVERIFY(manager->lastError().startsWith("❌ 未找到可用于系统声音识别的虚拟声卡或播放设备"));
        QVERIFY(!manager->toSettingAudio(true));
        QVERIFY(!PulseFixture::sink(kAggregate));

        loadLoopback();
        const auto loopback = system->sinkDescribed(VQAudioDeviceManager::kLoopbackName);
        QVERIFY(loopback);
        QCOMPARE(loopback->name, kLoopback);
        QCOMPARE(loopback->monitorSource, kLoopback + ".monitor");
        const auto mic = system->sourceNamed(kMic);
        QVERIFY(mic && !mic->isMonitor());
        QCOMPARE(mic->description, QString("Test Microphone"));
        QCOMPARE(mic->formFactor, QString("microphone"));
        QVERIFY(system->sourceNamed(kLoopback + ".monitor")->isMonitor());
        // Asking for the route already builds the aggregate, hence wasCreated; the defaults are
        // switched only by toSettingAudio().
        const auto route = manager->makeSystemAudioRoute();
        QVERIFY(route);
        QCOMPARE(route->virtualUID, kLoopback);
        QCOMPARE(route->playbackUID, QString("spk"));
        QVERIFY(route->wasCreated);
    }

    void installLoopbackLoadsTheDeviceOnce() {
        const QString script = QStringLiteral(QT_TESTCASE_SOURCEDIR) + "/scripts/install-loopback";
        // The second run meets the device of the first and must still exit with 0, without adding
        // another.
        for (int run = 0; run < 2; ++run)
            QCOMPARE(QProcess::execute(script, {}), 0);
        int loopbacks = 0;
        for (const QJsonValue &s : PulseFixture::list("sinks"))
            loopbacks += s.toObject().value("description").toString() == VQAudioDeviceManager::kLoopbackName;
        QCOMPARE(loopbacks, 1);
        const auto route = manager->makeSystemAudioRoute();
        QVERIFY(route);
        // The script's sink has another name than the tests' loopback; the manager finds it
        // because it goes by description.
        QCOMPARE(route->virtualUID, QString("velqo_output"));
    }

    void systemAudioRouteCarriesTheOutputIntoTheRecorder() {
        loadLoopback();
        // Lowered on purpose: only from a reduced level can the return to full volume be seen when
        // the route is switched off.
        PulseFixture::pactl({"set-source-volume", kMic, "30%"});
        QVERIFY(manager->toSettingAudio(true));
        QVERIFY(manager->hasPreparedLegacyRoute());
        QCOMPARE(PulseFixture::defaultSink(), kAggregate);
        QCOMPARE(PulseFixture::defaultSource(), kLoopback + ".monitor");
        QCOMPARE(PulseFixture::sink(kAggregate)->value("description").toString(), QString("VQ Multi-Output"));
        QCOMPARE(aggregateOutputs(), kLoopback + ",spk");

        // What plays on the default output reaches the recorder of the default input.
        VQRecorderManager &recorder = VQRecorderManager::shared();
        ChunkLog log;
        recorder.recorder().start();
        recorder.audioDataSubject.set([&log](const QByteArray &c) { log.add(c); });
        PcmPlayer player;
        // No device is named, so the tone goes to the default output, the aggregate. From there it
        // reaches the loopback, whose monitor is the default input that the recorder reads.
        QVERIFY(player.play(PulseFixture::tone(440, 3000), 16000, 1).ok());
        QVERIFY(waitUntil([&] { return log.louderThan(-30) >= 10; }, 10000));
        player.stop();
        recorder.recorder().stop(true);
        // The subject outlives this test while its callback refers to the local log.
        recorder.audioDataSubject.clear();

        QVERIFY(manager->toSettingAudio(false));
        QVERIFY(!manager->hasPreparedLegacyRoute());
        QVERIFY(!PulseFixture::sink(kAggregate));
        QCOMPARE(PulseFixture::defaultSource(), kMic);
        QCOMPARE(PulseFixture::defaultSink(), QString("spk")); // not left on the silent loopback
        // Polled because the change may show a little later; 0.99 instead of 1 leaves room for
        // rounding.
        QVERIFY(waitUntil([] { return sourceVolume(kMic) > 0.99; }));
        QVERIFY(manager->toSettingAudio(false)); // nothing prepared any more: nothing to do
    }

    void microphoneChosenAsSourceSwitchesOnlyTheInput() {
        loadLoopback();
        manager->setMicRelaySource([] { return true; });
        // Starts from the loopback's monitor as default input, so the switch to the microphone is
        // a real change.
        PulseFixture::pactl({"set-default-source", kLoopback + ".monitor"});
        QVERIFY(manager->toSettingAudio(true));
        QCOMPARE(PulseFixture::defaultSource(), kMic);
        QCOMPARE(PulseFixture::defaultSink(), QString("spk"));
        QVERIFY(!PulseFixture::sink(kAggregate));
    }

    void aggregateLeftAsDefaultIsReusedUnchanged() {
        loadLoopback();
        loadAggregate({kLoopback, "spk"});
        PulseFixture::pactl({"set-default-sink", kAggregate});
        const int module = ownerModule(kAggregate);
        const auto route = manager->makeSystemAudioRoute();
        QVERIFY(route);
        // With the aggregate as default output, the playback device has to come from its members:
        // the one that is not the loopback.
        QCOMPARE(route->playbackUID, QString("spk"));
        QVERIFY(!route->wasCreated);
        // The same owning module means the aggregate was kept, not unloaded and loaded again.
        QCOMPARE(ownerModule(kAggregate), module);
    }

    void aggregateWithoutDriftCorrectionIsRepaired_data() {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("idle") << false;
        QTest::newRow("default output") << true;
    }
    void aggregateWithoutDriftCorrectionIsRepaired() {
        QFETCH(bool, inUse);
        loadLoopback();
        loadAggregate({kLoopback, "spk"}, false);
        if (inUse)
            PulseFixture::pactl({"set-default-sink", kAggregate});
        // The last argument is the index of the current output, by which the manager can tell
        // whether the aggregate is in use.
        const auto result = manager->ensureMultiOutputDevice(
            kLoopback, "spk", system->sinkNamed(inUse ? kAggregate : "spk")->index);
        QVERIFY(result.device);
        QVERIFY(!result.created);
        // No adjust_time in the arguments read back is taken as the sign that drift correction is
        // on again.
        QVERIFY(!PulseFixture::sinkModuleArguments(kAggregate).contains("adjust_time"));
        QCOMPARE(aggregateOutputs(), kLoopback + ",spk");
        // The repair must not move the default output: an aggregate in use is still the default
        // afterwards, and an idle one does not become it.
        QCOMPARE(PulseFixture::defaultSink(), inUse ? kAggregate : QString("spk"));
    }

    void aggregateForOtherOutputs_data() {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("idle: rewritten") << false;
        QTest::newRow("default output: refused") << true;
    }
    // Unlike missing drift correction, wrong members are only put right while the aggregate is
    // idle. In use, the call fails and its outputs stay as they are, so the sound being heard is
    // not moved to another device.
    void aggregateForOtherOutputs() {
        QFETCH(bool, inUse);
        loadLoopback();
        QVERIFY(pulse->loadNullSink("velqo_test_headphones", "Headphones") != UINT32_MAX);
        loadAggregate({kLoopback, "velqo_test_headphones"});
        const uint32_t current = system->sinkNamed(inUse ? kAggregate : "spk")->index;
        const auto result = manager->ensureMultiOutputDevice(kLoopback, "spk", current);
        QCOMPARE(bool(result.device), !inUse);
        QVERIFY(!result.created);
        QCOMPARE(aggregateOutputs(), inUse ? kLoopback + ",velqo_test_headphones" : kLoopback + ",spk");
        if (inUse)
            QCOMPARE(manager->lastError(), QString("❌ 正在使用的 VQ 多输出设备配置与当前路由不匹配"));
    }

    // A plain null sink bears the aggregate's name here. Its arguments do not read as a combined
    // output, so the manager neither uses it nor removes it, even when switching back to the
    // microphone.
    void foreignDeviceWithTheAggregateUIDIsLeftAlone() {
        loadLoopback();
        QVERIFY(pulse->loadNullSink(kAggregate, "Not An Aggregate") != UINT32_MAX);
        QVERIFY(!manager->ensureMultiOutputDevice(kLoopback, "spk", 0).device);
        QCOMPARE(manager->lastError(), QString("❌ 无法读取已有的 VQ 多输出设备配置"));
        QVERIFY(manager->switchToMicrophone());
        QVERIFY(PulseFixture::sink(kAggregate)); // only a combined output is ever removed
    }

    // If the default output is the loopback itself, there is no audible device left to combine it
    // with, so the route fails before an aggregate is made.
    void loopbackAsDefaultOutputLeavesNothingToHear() {
        loadLoopback();
        PulseFixture::pactl({"set-default-sink", kLoopback});
        QVERIFY(!manager->toSettingAudio(true));
        QVERIFY(manager->lastError().startsWith("❌ 未找到可用于系统声音识别的虚拟声卡或播放设备"));
        QVERIFY(!PulseFixture::sink(kAggregate));
    }

    // The failure comes after the aggregate was built, so the rollback has to undo that as well as
    // keep both defaults.
    void failedOutputSwitchRollsBack() {
        loadLoopback();
        system->failOutputSwitch = true;
        QVERIFY(!manager->toSettingAudio(true));
        QVERIFY(!manager->hasPreparedLegacyRoute());
        QVERIFY(manager->lastError().startsWith("❌ 切换系统声音路由失败："));
        QCOMPARE(PulseFixture::defaultSource(), kMic);
        QCOMPARE(PulseFixture::defaultSink(), QString("spk"));
        QVERIFY(!PulseFixture::sink(kAggregate)); // made for this route, so removed again
    }

    void meetingRoutePreparesAndRestores() {
        loadLoopback();
        const auto uids = manager->prepareMeetingAudioRoute();
        QVERIFY(uids);
        QCOMPARE(uids->first, kMic);
        // The second UID is the loopback sink's name and not its monitor's, the form in which the
        // meeting recorders take a device.
        QCOMPARE(uids->second, kLoopback);
        QCOMPARE(PulseFixture::defaultSink(), kAggregate);
        // Unlike the system audio route, a meeting leaves the default input on the microphone,
        // since both sides are recorded by UID.
        QCOMPARE(PulseFixture::defaultSource(), kMic);
        QCOMPARE(manager->meetingOriginalOutputUID(), std::optional<QString>("spk"));
        QCOMPARE(manager->meetingOriginalInputUID(), std::optional<QString>(kMic));

        manager->restoreMeetingAudioRoute();
        QCOMPARE(PulseFixture::defaultSink(), QString("spk"));
        QCOMPARE(PulseFixture::defaultSource(), kMic);
        QVERIFY(!PulseFixture::sink(kAggregate));
        // The remembered defaults are dropped after a restore, so a second one could not bring
        // back old values.
        QVERIFY(!manager->meetingOriginalOutputUID() && !manager->meetingOriginalInputUID());
    }

    void meetingRestoreFallsBackToTheMicrophoneWhenTheInputWentAway() {
        loadLoopback();
        const uint32_t camera = pulse->loadInput("velqo_test_camera", "Test Camera", "webcam");
        // Made the default before the route is prepared, so the camera is what the manager
        // remembers and later finds gone.
        PulseFixture::pactl({"set-default-source", "velqo_test_camera"});
        QVERIFY(manager->prepareMeetingAudioRoute());
        QCOMPARE(manager->meetingOriginalInputUID(), std::optional<QString>("velqo_test_camera"));
        QVERIFY(PulseFixture::unload(camera));
        manager->restoreMeetingAudioRoute();
        QCOMPARE(PulseFixture::defaultSource(), kMic);
        QCOMPARE(PulseFixture::defaultSink(), QString("spk"));
    }

    // A source counts by its form factor, its port or its description, and one sign is enough. The
    // last row carries two of them and is still refused, because being a monitor outweighs both.
    void microphoneRule_data() {
        QTest::addColumn<AudioDevice>("source");
        QTest::addColumn<bool>("microphone");
        QTest::newRow("form factor") << input("USB Audio", "microphone") << true;
        QTest::newRow("headset") << input("USB Audio", "headset") << true;
        QTest::newRow("port") << input("Built-in Audio", {}, "analog-input-mic Microphone") << true;
        QTest::newRow("Mic in capitals") << input("Blue Yeti Mic") << true;
        QTest::newRow("Chinese name") << input("内置麦克风") << true;
        QTest::newRow("line in") << input("Line In", {}, "analog-input-linein Line In") << false;
        QTest::newRow("monitor named like a mic")
            << input("Monitor of Mic Speakers", "microphone", {}, "spk") << false;
    }
    void microphoneRule() {
        QFETCH(AudioDevice, source);
        QFETCH(bool, microphone);
        QCOMPARE(VQAudioDeviceManager::saysMicrophone(source), microphone);
    }

    void microphoneIsTheDefaultInputUnlessThatIsAMonitor() {
        // "Line In" would not pass the microphone rule, yet as a default input it is taken as it
        // is. The rule comes in only once the default is a monitor, and then it picks the real
        // microphone over the line input.
        QVERIFY(pulse->loadInput("velqo_test_line", "Line In", "") != UINT32_MAX);
        PulseFixture::pactl({"set-default-source", "velqo_test_line"});
        QCOMPARE(manager->findMicrophone()->name, QString("velqo_test_line"));
        PulseFixture::pactl({"set-default-source", "spk.monitor"});
        QCOMPARE(manager->findMicrophone()->name, kMic);
    }
};

VELQO_TEST(TestAudioRoute)
#include "TestAudioRoute.moc"
