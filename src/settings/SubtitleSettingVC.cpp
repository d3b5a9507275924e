/*
 * Stacks six option choosers under a heading and marks the stored choice in each. seed() runs
 * once, at the end of construction, and uses only calls that move the marks, so no option is
 * written. resizeEvent() then divides the page height among the choosers, first summing their
 * preferred and minimum heights and then placing them from top to bottom.
 */
#include "settings/SubtitleSettingVC.h"

#include <QLabel>

#include "core/AppTheme.h"
#include "core/Defaults.h"
#include "core/TranslateSettingModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "settings/SubtitleBgSettingView.h"
#include "settings/SubtitleFontSettingView.h"
#include "settings/SubtitleLineSettingView.h"
#include "settings/SubtitleOptionRules.h"
#include "settings/SubtitleShowSettingView.h"
#include "settings/SubtitleTextColorSettingView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

SubtitleSettingVC::SubtitleSettingVC(QWidget *parent)
    : QWidget(parent)
    , m_tipLab(ViewStyle::makeLabel(this, QStringLiteral("字幕设置"), 15, rgbColor(51, 51, 51),
                                    Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_fontView(new SubtitleFontSettingView(this))
    , m_showView(new SubtitleShowSettingView(this))
    , m_lineView(new SubtitleLineSettingView(this))
    , m_bgView(new SubtitleBgSettingView(this))
    , m_oldView(new SubtitleTextColorSettingView(this))
    , m_newView(new SubtitleTextColorSettingView(this)) {
    resize(600, 500);
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    m_tipLab->setFont(ViewStyle::font(15, QFont::Black));
    seed();
}

void SubtitleSettingVC::seed() {
    // The stored options are what the floating window applies when it opens; before any are
    // stored, the running options (their defaults) stand.
    const VQGlobalOptionManager &options = VQGlobalOptionManager::shared();
    // Only the four options read from this model below are filled in; the two text colours are
    // looked up by loadSelection() itself.
    TranslateSettingModel current;
    current.fontSize = options.fontSize();
    current.isShowBilingual = options.isShowBilingual();
    current.subtitleLines = options.subtitleLines();
    current.backgroundColor = options.backgroundColor();
    // A stored model replaces the fallback as a whole, not field by field.
    const TranslateSettingModel m = Defaults::get(TranslateSettingModel::key()).value_or(current);

    m_fontView->setSelectIndex(SubtitleOptionRules::fontIndex(m.fontSize));
    m_showView->setSelectIndex(SubtitleOptionRules::showIndex(m.isShowBilingual));
    m_lineView->setSelectIndex(SubtitleOptionRules::lineIndex(m.subtitleLines));
    m_bgView->setSelectIndex(SubtitleOptionRules::backgroundIndex(m.backgroundColor));
    m_oldView->tipLab()->setText(QStringLiteral("原文颜色"));
    // type has to be set before loadSelection(), which picks the stored colour by it.
    m_oldView->type = 0;
    m_oldView->loadSelection();
    m_newView->tipLab()->setText(QStringLiteral("译文颜色"));
    m_newView->type = 1;
    m_newView->loadSelection();
}

void SubtitleSettingVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QSize heading = m_tipLab->sizeHint();
    const struct {
        QWidget *view;
        int height;
    } rows[] = {{m_fontView, 90}, {m_showView, 90}, {m_lineView, 90},
                {m_bgView, 70},   {m_oldView, 70},  {m_newView, 70}};
    // natural adds up to 480; least depends on the heading font.
    int natural = 0;
    int least = 0;
    for (const auto &row : rows) {
        natural += row.height;
        least += row.view->minimumSizeHint().height();
    }
    // In a page shorter than the column the rows close up, each down to what shows its
    // heading and tiles, so the last chooser is never cut off.
    int margin = 30;
    double give = 1.0;
    if (height() < margin + heading.height() + natural) {
        margin = 10;
        // With a height of 475, a heading of 20 and least 410, this gives (475 - 10 - 20 - 410) /
        // 70 = 0.5. The upper bound matters because the smaller margin alone may free enough room;
        // at 0 the rows keep their minimum even if the page is shorter still. qMax prevents a
        // division by zero.
        give = qBound(0.0, double(height() - margin - heading.height() - least) / qMax(1, natural - least), 1.0);
    }
    m_tipLab->setGeometry(40, margin, heading.width(), heading.height());
    int top = margin + heading.height();
    for (const auto &row : rows) {
        const int min = row.view->minimumSizeHint().height();
        // At give 0.5 a row of 90 with minimum 75 gets 75 + 7 = 82; cutting off the fraction keeps
        // the sum from exceeding the page.
        const int h = min + int((row.height - min) * give);
        row.view->setGeometry(0, top, width(), h);
        top += h;
    }
}
