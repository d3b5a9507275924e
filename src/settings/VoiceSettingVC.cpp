/*
 * Lets the user pick system sound or the microphone as the audio source and shows the state of the
 * sound devices. The choice lives in the shared option manager; the page keeps only an index for
 * styling its two tiles. A click goes through choose(), which restyles the tiles and writes the
 * option, while a change notification goes through toChangeMic(), which only reads the option
 * back. The device texts are read separately, each time the page is shown.
 */
#include "settings/VoiceSettingVC.h"

#include <QLabel>

#include "core/AppTheme.h"
#include "uikit/VQGlobalOptionManager.h"
#include "platform/notify/NotificationCenter.h"
#include "settings/AudioSourceSummary.h"
#include "uikit/SettingSelectBtnView.h"
#include "speech/VQAudioDeviceManager.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

SettingSelectBtnView *makeTile(QWidget *parent, const QString &title) {
    auto *tile = new SettingSelectBtnView(parent);
    tile->titleLab()->setText(title);
    tile->iconImg()->setImageName(QStringLiteral("settinggou"));
    ViewLayer *layer = ViewLayer::of(tile);
    // Only the fixed part of the look is set here; border width, colours and the tick depend on
    // the selection and come from styleTile().
    layer->setCornerRadius(10);
    layer->setBorderColor(rgbColor(238, 238, 238));
    return tile;
}

} // namespace

VoiceSettingVC::VoiceSettingVC(QWidget *parent)
    : QWidget(parent)
    , m_tip1Lab(ViewStyle::makeLabel(this, QStringLiteral("输入设备"), 14, rgbColor(51, 51, 51),
                                     Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_systemBtn(makeTile(this, QStringLiteral("系统声音")))
    , m_micBtn(makeTile(this, QStringLiteral("麦克风声音")))
    , m_deviceTitleLab(ViewStyle::makeLabel(this, QStringLiteral("声音设备"), 14, rgbColor(51, 51, 51),
                                            Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_inputLab(ViewStyle::makeLabel(this, QString(), 12, rgbColor(102, 102, 102), Qt::AlignLeft, true))
    , m_outputLab(ViewStyle::makeLabel(this, QString(), 12, rgbColor(102, 102, 102), Qt::AlignLeft, true))
    , m_loopbackLab(ViewStyle::makeLabel(this, QString(), 12, rgbColor(102, 102, 102), Qt::AlignLeft, true)) {
    resize(600, 500);
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    m_tip1Lab->setGeometry(40, 40, 200, 20);
    m_systemBtn->setGeometry(40, 70, 130, 40);
    m_micBtn->setGeometry(180, 70, 130, 40);
    m_deviceTitleLab->setGeometry(40, 140, 200, 20);
    m_inputLab->setGeometry(40, 170, 520, 20);
    m_outputLab->setGeometry(40, 195, 520, 20);
    m_loopbackLab->setGeometry(40, 220, 520, 40);

    ClickRecognizer::attach(m_systemBtn, this, [this] { didTap(); });
    ClickRecognizer::attach(m_micBtn, this, [this] { didTap1(); });
    // The tiles have no selected look until this call, so the page starts out matching the stored
    // option.
    setSelectIndex(VQGlobalOptionManager::shared().isMicRelay() ? 1 : 0);
    NotificationCenter::defaultCenter().addObserver(this, VQGlobalOptionManager::kChangTranslateSettingMic,
                                                    [this](const Notification &) { toChangeMic(); });
}

// Exactly one tile is selected for 0 or 1; another index would leave both unselected.
void VoiceSettingVC::setSelectIndex(int index) {
    m_selectIndex = index;
    styleTile(m_systemBtn, index == 0);
    styleTile(m_micBtn, index == 1);
}

void VoiceSettingVC::styleTile(SettingSelectBtnView *tile, bool selected) {
    ViewLayer *layer = ViewLayer::of(tile);
    layer->setBackgroundColor(selected ? QColor(QStringLiteral("#F3FCF2")) : QColor(Qt::transparent));
    // The selected tile is marked by its fill and tick and drops the border; the other one has a
    // border of 1 and no fill.
    layer->setBorderWidth(selected ? 0 : 1);
    ViewStyle::setTextColor(tile->titleLab(), selected ? QColor(QStringLiteral("#77B971")) : QColor(Qt::black));
    tile->iconImg()->setVisible(selected);
}

void VoiceSettingVC::choose(int index) {
    VQGlobalOptionManager &options = VQGlobalOptionManager::shared();
    // The source of a running translation cannot change under it.
    if (options.isTranslate())
        return;
    setSelectIndex(index);
    options.setIsMicRelay(index == 1);
}

// Writes no option, so a notification caused by this page's own choice cannot start another write.
// With the microphone option on, the index becomes 1 and the second tile is selected.
void VoiceSettingVC::toChangeMic() {
    setSelectIndex(VQGlobalOptionManager::shared().isMicRelay() ? 1 : 0);
}

void VoiceSettingVC::refreshDevices() {
    // All three texts and the installed flag come from one reading, so they describe the same
    // moment.
    const AudioSourceSummary summary = AudioSourceSummary::read(VQAudioDeviceManager::shared().audioSystem(),
                                                                VQAudioDeviceManager::kLoopbackName);
    m_inputLab->setText(summary.inputText);
    m_outputLab->setText(summary.outputText);
    m_loopbackLab->setText(summary.loopbackText);
    // A missing loopback device turns its line from grey to red.
    ViewStyle::setTextColor(m_loopbackLab, summary.loopbackInstalled ? rgbColor(102, 102, 102)
                                                                     : rgbColor(230, 80, 60));
}

void VoiceSettingVC::showEvent(QShowEvent *event) {
    // Show events also come when a minimised window is restored, so the devices are read again
    // then as well.
    QWidget::showEvent(event);
    refreshDevices();
}
