/*
 * Lays out one party's subtitle controls in fixed rows and forwards what the user does with them
 * to callbacks. The constructor works downwards, measuring each title to place the row beneath it.
 * A click reports a value but leaves the selection as it was; applySettings is what moves check
 * marks and fills the fields. The index of a colour in colors() ties together a swatch, its click
 * and its check mark.
 */
#include "meeting/MeetingPartySettingPanel.h"

#include "core/AppTheme.h"
#include "meeting/MeetingColors.h"
#include "meeting/MeetingIndexedColorView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/SettingSelectBtnView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
constexpr int kFieldHeight = 32;
constexpr int kButtonWidth = 100;
constexpr int kOptionWidth = 78;
constexpr int kSwatchWidth = 45;
constexpr int kSwatchHeight = 40;

QColor darkGrey() {
    return rgbColor(51, 51, 51);
}

// The label is sized at once, outside any layout, because the constructor reads its height to
// place the next row.
QLabel *titleLabel(QWidget *parent, const QString &text, int top) {
    QLabel *label = ViewStyle::makeLabel(parent, text, 12, darkGrey(), Qt::AlignLeft | Qt::AlignVCenter, false);
    label->move(0, top);
    label->resize(label->sizeHint());
    return label;
}
} // namespace

// A swatch's colorIndex is a position in this list, and these exact strings are both what a click
// reports and what applySettings compares with. Changing a string here means a stored colour in
// the old spelling no longer gets a check mark.
const QStringList &MeetingPartySettingPanel::colors() {
    static const QStringList list{QStringLiteral("#DEDEDE"), QStringLiteral("#77B971"), QStringLiteral("#E9C686"),
                                  QStringLiteral("#6CBAF6"), QStringLiteral("#785FE2")};
    return list;
}

MeetingPartySettingPanel::MeetingPartySettingPanel(QWidget *parent)
    : QWidget(parent) {
    // With a panel width of 245 this is 137, so a save button starts at 145 and ends exactly at
    // the panel's right edge.
    const int fieldWidth = kWidth - 8 - kButtonWidth;
    int y = 0;
    QLabel *speakerTitle = titleLabel(this, QStringLiteral("发言人"), y);
    y += speakerTitle->height() + 6;
    m_speakerField = makeField();
    // fromHex returns an optional, so a text it cannot read would leave the field without a fill
    // instead of failing.
    ViewLayer::of(m_speakerField)->setBackgroundColor(MeetingColors::fromHex(QStringLiteral("#E8F3ED")).value_or(Qt::transparent));
    m_speakerField->setGeometry(0, y, fieldWidth, kFieldHeight);
    m_saveSpeakerBtn = makeSaveButton(QStringLiteral("保存发言人"));
    m_saveSpeakerBtn->setGeometry(fieldWidth + 8, y, kButtonWidth, kFieldHeight);
    ClickRecognizer::attach(m_saveSpeakerBtn, this, [this] { saveSpeaker(); });
    y += kFieldHeight + 8;

    QLabel *sizeTitle = titleLabel(this, QStringLiteral("字体大小"), y);
    y += sizeTitle->height() + 6;
    m_fontSizeField = makeField();
    m_fontSizeField->setGeometry(0, y, fieldWidth, kFieldHeight);
    m_saveFontSizeBtn = makeSaveButton(QStringLiteral("保存大小"));
    m_saveFontSizeBtn->setGeometry(fieldWidth + 8, y, kButtonWidth, kFieldHeight);
    ClickRecognizer::attach(m_saveFontSizeBtn, this, [this] { saveFontSize(); });
    y += kFieldHeight + 8;

    QLabel *displayTitle = titleLabel(this, QStringLiteral("字幕显示"), y);
    y += displayTitle->height() + 6;
    m_sourceOnlyBtn = makeOption(QStringLiteral("仅显示原文"), MeetingSubtitleDisplayMode::sourceOnly);
    m_translationOnlyBtn = makeOption(QStringLiteral("仅显示译文"), MeetingSubtitleDisplayMode::translationOnly);
    m_bilingualBtn = makeOption(QStringLiteral("双语字幕"), MeetingSubtitleDisplayMode::bilingual);
    int x = 0;
    // Three options of 78 with gaps of 5 take 244 of the 245 available, so a wider option or a
    // fourth one would not fit in this row.
    for (SettingSelectBtnView *option : {m_sourceOnlyBtn, m_translationOnlyBtn, m_bilingualBtn}) {
        option->setGeometry(x, y, kOptionWidth, kFieldHeight);
        x += kOptionWidth + 5;
    }
    y += kFieldHeight + 8;

    QLabel *originalTitle = titleLabel(this, QStringLiteral("原文颜色"), y);
    const int originalRowTop = y + originalTitle->height() + 5;
    // The 52 covers the gap of 5 above the first swatch row, its height of 40 and 7 more before
    // this title. It does not follow kSwatchHeight, so a change there needs one here too.
    QLabel *translationTitle = titleLabel(this, QStringLiteral("译文颜色"), y + originalTitle->height() + 52);
    const int translationRowTop = translationTitle->y() + translationTitle->height() + 5;
    m_originalColorViews = makeColorRow(originalRowTop, true);
    m_translationColorViews = makeColorRow(translationRowTop, false);
    // The minimum height ends at the bottom of the last swatch row, so a layout that respects it
    // cannot cut the row off.
    setMinimumSize(kWidth, translationRowTop + kSwatchHeight);
}

QLineEdit *MeetingPartySettingPanel::makeField() {
    auto *field = new QLineEdit(this);
    field->setFrame(false);
    field->setFont(systemFont(13));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line, centred vertically, 8 points in from both sides.
    field->setTextMargins(8, 0, 8, 0);
    ViewLayer::of(field)->setCornerRadius(6);
    // The style sheet paints no background, which leaves the fill to the field's ViewLayer; of the
    // two fields, only the speaker field is given a colour there.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: #333333; }"));
    return field;
}

CustomButton *MeetingPartySettingPanel::makeSaveButton(const QString &title) {
    auto *button = new CustomButton(this);
    button->iconImg()->hide();
    button->titleLab()->setText(title);
    button->titleLab()->setFont(systemFont(13));
    ViewStyle::setTextColor(button->titleLab(), Qt::white);
    ViewLayer *layer = ViewLayer::of(button);
    layer->setCornerRadius(8);
    // The alpha is cut to a whole number: 0.65 * 255 is 165.75 and becomes 165.
    layer->setBackgroundColor(QColor(15, 180, 132, int(0.65 * 255)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The mode is captured by value, and the callback is looked up at click time, so the owner can set
// it after construction. The option does not select itself; that waits for applySettings.
SettingSelectBtnView *MeetingPartySettingPanel::makeOption(const QString &title, MeetingSubtitleDisplayMode mode) {
    auto *option = new SettingSelectBtnView(this);
    option->titleLab()->setText(title);
    option->titleLab()->setFont(systemFont(12));
    option->iconImg()->setImageName(QStringLiteral("settinggou"));
    ViewLayer::of(option)->setCornerRadius(6);
    option->setIsSelect(false);
    option->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(option, this, [this, mode] {
        if (onDisplayModeSelected)
            onDisplayModeSelected(mode);
    });
    return option;
}

// Makes one swatch per entry of colors(), in list order, which applySettings relies on when it
// uses one index for the list and both rows. Swatches start at 0, 50, 100, 150 and 200, so the
// fifth ends at 245, the panel width.
QList<MeetingIndexedColorView *> MeetingPartySettingPanel::makeColorRow(int top, bool original) {
    QList<MeetingIndexedColorView *> row;
    for (int i = 0; i < colors().size(); ++i) {
        auto *swatch = new MeetingIndexedColorView(i, MeetingColors::fromHex(colors().at(i)).value_or(Qt::transparent), this);
        swatch->setGeometry(i * (kSwatchWidth + 5), top, kSwatchWidth, kSwatchHeight);
        // The flag picks the callback, so both rows share this code and differ only in where their
        // index is sent.
        ClickRecognizer::attach(swatch, this, [this, swatch, original] {
            if (original)
                selectOriginalColor(swatch->colorIndex);
            else
                selectTranslationColor(swatch->colorIndex);
        });
        row.append(swatch);
    }
    return row;
}

// Overwrites both fields, so text typed but not yet saved is lost whenever settings arrive, even
// after a click on some other control. It invokes none of the panel's callbacks itself.
void MeetingPartySettingPanel::applySettings(const MeetingPartySettings &settings) {
    m_speakerField->setText(settings.speakerName);
    m_fontSizeField->setText(QString::number(settings.fontSize));
    m_translationOnlyBtn->setIsSelect(settings.displayMode == MeetingSubtitleDisplayMode::translationOnly);
    m_sourceOnlyBtn->setIsSelect(settings.displayMode == MeetingSubtitleDisplayMode::sourceOnly);
    m_bilingualBtn->setIsSelect(settings.displayMode == MeetingSubtitleDisplayMode::bilingual);
    for (int i = 0; i < colors().size(); ++i) {
        // The comparison is exact and case-sensitive: "#77b971" would not match "#77B971". A
        // colour outside the list leaves its row without a check mark.
        m_originalColorViews.at(i)->showSelected(colors().at(i) == settings.originalTextColor);
        m_translationColorViews.at(i)->showSelected(colors().at(i) == settings.translationTextColor);
    }
}

void MeetingPartySettingPanel::saveSpeaker() {
    if (onSaveSpeaker)
        onSaveSpeaker(m_speakerField->text());
}

// The text goes out as typed, neither parsed nor range-checked here; whoever handles the callback
// has to deal with empty or non-numeric input.
void MeetingPartySettingPanel::saveFontSize() {
    if (onSaveFontSize)
        onSaveFontSize(m_fontSizeField->text());
}

// An index outside the list is ignored, which keeps at() within its bounds, since this method is
// public and can be called with any number.
void MeetingPartySettingPanel::selectOriginalColor(int index) {
    if (index >= 0 && index < colors().size() && onOriginalColorSelected)
        onOriginalColorSelected(colors().at(index));
}

void MeetingPartySettingPanel::selectTranslationColor(int index) {
    if (index >= 0 && index < colors().size() && onTranslationColorSelected)
        onTranslationColorSelected(colors().at(index));
}
