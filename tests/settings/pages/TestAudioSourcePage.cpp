/*
 * Drives a VoiceSettingVC without a settings window around it and reads back its labels and
 * selected source. The first test sets up sinks, inputs and defaults on the sound server before
 * the page is built, then changes them and makes the page read them again. The second works
 * through the shared VQGlobalOptionManager, which the page both writes and follows. That manager
 * outlives a test, so init clears its translating flag along with the stored defaults.
 */
#include <QLabel>
#include <QTest>

#include "uikit/VQGlobalOptionManager.h"
#include "platform/audio/PulseAudioSystem.h"
#include "settings/AudioSourceSummary.h"
#include "uikit/SettingSelectBtnView.h"
#include "settings/VoiceSettingVC.h"
#include "speech/VQAudioDeviceManager.h"
#include "support/PulseFixture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

// The audio source page on the private sound server: the devices it names, the loopback's
// state, and the source choice, locked while a translation runs.
class TestAudioSourcePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        VQGlobalOptionManager::shared().setIsTranslate(false);
    }

    void namesTheDefaultDevicesAndTheLoopback() {
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        PulseFixture pulse;
        // The first argument is the name pactl takes, the second the text the page's labels show.
        pulse.loadNullSink("vq_test_phones", "耳机 Test");
        pulse.loadNullSink("vq_test_hdmi", "HDMI Test");
        pulse.loadInput("vq_test_mic", "USB 麦克风", "microphone");
        pulse.loadInput("vq_test_line", "Line In", "");
        PulseFixture::pactl({"set-default-sink", "vq_test_phones"});
        PulseFixture::pactl({"set-default-source", "vq_test_mic"});

        VoiceSettingVC page;
        page.show();
        QCOMPARE(page.inputLab()->text(), QString("当前输入设备：USB 麦克风"));
        QCOMPARE(page.outputLab()->text(), QString("当前输出设备：耳机 Test"));
        // The sink may already exist on this server, so the expected hint depends on it: the
        // install script is named exactly when no sink has that description.
        const bool hadLoopback = PulseAudioSystem().sinkDescribed(VQAudioDeviceManager::kLoopbackName).has_value();
        QCOMPARE(page.loopbackLab()->text().contains("scripts/install-loopback"), !hadLoopback);

        if (!hadLoopback) {
            pulse.loadNullSink("velqo_output_2ch", VQAudioDeviceManager::kLoopbackName);
            // The page was shown before this sink existed, so it is shown afresh to pick it up.
            page.hide();
            page.show();
            QVERIFY(page.loopbackLab()->text().contains("已就绪"));
        }
        PulseFixture::pactl({"set-default-source", "vq_test_line"});
        // Here the page stays shown, and refreshDevices has to bring in the new default.
        page.refreshDevices();
        QCOMPARE(page.inputLab()->text(), QString("当前输入设备：Line In"));
    }

    void choiceIsLockedWhileATranslationRuns() {
        VQGlobalOptionManager &options = VQGlobalOptionManager::shared();
        options.setIsMicRelay(false);
        VoiceSettingVC page;
        QCOMPARE(page.selectIndex(), 0);
        QVERIFY(page.systemBtn()->iconImg()->isVisibleTo(&page));

        options.setIsTranslate(true);
        // With the flag set the tap is refused and index 0 stays; after it is cleared the same
        // call gives index 1.
        page.didTap1();
        QCOMPARE(page.selectIndex(), 0);
        QVERIFY(!options.isMicRelay());

        options.setIsTranslate(false);
        page.didTap1();
        QCOMPARE(page.selectIndex(), 1);
        QVERIFY(options.isMicRelay());
        QVERIFY(page.micBtn()->iconImg()->isVisibleTo(&page));
        QVERIFY(!page.systemBtn()->iconImg()->isVisibleTo(&page));

        // A change made elsewhere shows here too.
        options.setIsMicRelay(false);
        QCOMPARE(page.selectIndex(), 0);
    }
};

VELQO_TEST(TestAudioSourcePage)
#include "TestAudioSourcePage.moc"
