/*
 * Builds the settings page and keeps it in step with the stored settings. Layout and background
 * clicks load the settings, change one field and save them, while the two party panels call the
 * view model's update methods. Changes come back through the view model's onSettingsChanged, which
 * refreshes the page and then passes them to the page's own callback. Controls are placed once, at
 * fixed positions, in the constructor.
 */
#include "meeting/MeetingSettingVC.h"

#include <QPointer>

#include "core/AppTheme.h"
#include "meeting/MeetingColors.h"
#include "meeting/MeetingIndexedColorView.h"
#include "meeting/MeetingPartySettingPanel.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"
#include "uikit/SettingSelectBtnView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
constexpr int kLeft = 28;

// The label gets its final size after the font is chosen, because the heavy font changes the size
// hint and the constructor places other controls from the label's geometry.
QLabel *sectionLabel(QWidget *parent, const QString &text, bool heavy) {
    QLabel *label = ViewStyle::makeLabel(parent, text, 12, rgbColor(51, 51, 51), Qt::AlignLeft | Qt::AlignVCenter, false);
    if (heavy)
        label->setFont(ViewStyle::font(13, QFont::Black));
    label->resize(label->sizeHint());
    return label;
}

SettingSelectBtnView *layoutTile(QWidget *parent, const QString &title) {
    auto *tile = new SettingSelectBtnView(parent);
    tile->titleLab()->setText(title);
    tile->iconImg()->setImageName(QStringLiteral("settinggou"));
    ViewLayer::of(tile)->setCornerRadius(6);
    tile->setIsSelect(false);
    tile->setCursor(Qt::PointingHandCursor);
    return tile;
}
} // namespace

// The order gives each swatch its index, and these strings are what is saved as the background and
// compared in applySettings.
const QStringList &MeetingSettingVC::bgColors() {
    static const QStringList list{QStringLiteral("#1D1E1F"), QStringLiteral("#E8E8E8"), QStringLiteral("#000000")};
    return list;
}

MeetingSettingVC::MeetingSettingVC(QWidget *parent)
    : QWidget(parent) {
    resize(kSize);
    ViewLayer::of(this)->setBackgroundColor(Qt::white);

    // The pointer becomes null when the page is destroyed, so a callback that runs late returns
    // without touching it.
    QPointer<MeetingSettingVC> self(this);
    m_viewModel.onSettingsChanged = [self](const MeetingSettingsModel &settings) {
        if (!self)
            return;
        // The page updates itself first, so an outside handler finds it already showing the new
        // settings.
        self->applySettings(settings);
        if (self->onSettingsChanged)
            self->onSettingsChanged(settings);
    };

    QLabel *layoutTitle = sectionLabel(this, QStringLiteral("字幕排列方式"), false);
    layoutTitle->move(kLeft, 8);
    m_horizontalBtn = layoutTile(this, QStringLiteral("横向排列"));
    // QRect::bottom() is top plus height minus 1, hence the + 1 before each gap; a label at 8 that
    // is 15 high has bottom 22, and the tile starts at 29. The right() below needs the same step.
    m_horizontalBtn->setGeometry(kLeft, layoutTitle->geometry().bottom() + 1 + 6, 118, 30);
    ClickRecognizer::attach(m_horizontalBtn, this, [this] { selectHorizontalLayout(); });
    m_verticalBtn = layoutTile(this, QStringLiteral("竖向排列"));
    m_verticalBtn->setGeometry(m_horizontalBtn->geometry().right() + 1 + 8, m_horizontalBtn->y(), 118, 30);
    ClickRecognizer::attach(m_verticalBtn, this, [this] { selectVerticalLayout(); });

    QLabel *bgTitle = sectionLabel(this, QStringLiteral("背景颜色"), false);
    bgTitle->move(kLeft, m_horizontalBtn->geometry().bottom() + 1 + 8);
    const int bgTitleBottom = bgTitle->geometry().bottom() + 1;

    QLabel *mineTitle = sectionLabel(this, QStringLiteral("我方设置"), true);
    // The swatches start 5 below the background title and are 40 high, so 52 leaves 7 between them
    // and this title.
    mineTitle->move(kLeft, bgTitleBottom + 52);
    QLabel *otherTitle = sectionLabel(this, QStringLiteral("对方设置"), true);
    otherTitle->move(kSize.width() / 2 + 5, mineTitle->y());

    m_minePanel = new MeetingPartySettingPanel(this);
    m_otherPanel = new MeetingPartySettingPanel(this);
    const int panelTop = mineTitle->geometry().bottom() + 1 + 5;
    // Both panels run from below their titles to 8 above the page's bottom edge, so the height
    // shrinks as panelTop grows.
    m_minePanel->setGeometry(kLeft, panelTop, MeetingPartySettingPanel::kWidth, kSize.height() - 8 - panelTop);
    m_otherPanel->setGeometry(kSize.width() / 2 + 5, panelTop, MeetingPartySettingPanel::kWidth,
                              kSize.height() - 8 - panelTop);

    for (int i = 0; i < bgColors().size(); ++i) {
        // windowColor shows the swatch as the window will look: "#1D1E1F" is drawn at alpha 0.7,
        // while "#E8E8E8" and "#000000" are opaque. The swatches start at x 28, 85 and 142.
        auto *swatch = new MeetingIndexedColorView(i, MeetingColors::windowColor(bgColors().at(i)), this);
        swatch->setGeometry(kLeft + i * (45 + 12), bgTitleBottom + 5, 45, 40);
        ClickRecognizer::attach(swatch, this, [this, swatch] { selectBackgroundColor(swatch->colorIndex); });
        m_bgColorViews.append(swatch);
    }
    bindPanel(m_minePanel, MeetingSide::mine);
    bindPanel(m_otherPanel, MeetingSide::other);

    // The first fill calls applySettings directly, after all the controls exist, so opening the
    // page does not report a change to the outside callback.
    applySettings(m_viewModel.loadSettings());
}

// Both panels are the same class and do not know their party; the side captured here decides which
// half of the settings an action changes. The text of the two fields is passed on unchanged to the
// view model.
void MeetingSettingVC::bindPanel(MeetingPartySettingPanel *panel, MeetingSide side) {
    QPointer<MeetingSettingVC> self(this);
    panel->onSaveSpeaker = [self, side](const QString &text) {
        if (self)
            self->m_viewModel.updateSpeakerName(text, side);
    };
    panel->onSaveFontSize = [self, side](const QString &text) {
        if (self)
            self->m_viewModel.updateFontSize(text, side);
    };
    panel->onDisplayModeSelected = [self, side](MeetingSubtitleDisplayMode mode) {
        if (self)
            self->m_viewModel.updateDisplayMode(mode, side);
    };
    panel->onOriginalColorSelected = [self, side](const QString &hex) {
        if (self)
            self->m_viewModel.updateOriginalTextColor(hex, side);
    };
    panel->onTranslationColorSelected = [self, side](const QString &hex) {
        if (self)
            self->m_viewModel.updateTranslationTextColor(hex, side);
    };
}

// Only shows the given values and saves nothing, so it can run inside the change callback without
// starting another save. A background that is not in bgColors(), compared letter for letter,
// leaves all the swatches without a check mark.
void MeetingSettingVC::applySettings(const MeetingSettingsModel &settings) {
    m_horizontalBtn->setIsSelect(settings.layout == MeetingSubtitleLayout::horizontal);
    m_verticalBtn->setIsSelect(settings.layout == MeetingSubtitleLayout::vertical);
    for (MeetingIndexedColorView *swatch : m_bgColorViews)
        swatch->showSelected(bgColors().at(swatch->colorIndex) == settings.backgroundColor);
    m_minePanel->applySettings(settings.mine);
    m_otherPanel->applySettings(settings.other);
}

// Loads the current settings before the change, so that saving the whole model keeps the other
// fields as they were stored. The tiles are not touched here; applySettings selects them.
void MeetingSettingVC::selectLayout(MeetingSubtitleLayout layout) {
    MeetingSettingsModel settings = m_viewModel.loadSettings();
    settings.layout = layout;
    m_viewModel.saveSettings(settings);
}

void MeetingSettingVC::selectHorizontalLayout() {
    selectLayout(MeetingSubtitleLayout::horizontal);
}

void MeetingSettingVC::selectVerticalLayout() {
    selectLayout(MeetingSubtitleLayout::vertical);
}

// An index outside the list returns before anything is loaded or saved. Otherwise this takes the
// same load, change and save steps as selectLayout, storing the hex text rather than the
// translucent colour the swatch shows.
void MeetingSettingVC::selectBackgroundColor(int index) {
    if (index < 0 || index >= bgColors().size())
        return;
    MeetingSettingsModel settings = m_viewModel.loadSettings();
    settings.backgroundColor = bgColors().at(index);
    m_viewModel.saveSettings(settings);
}
