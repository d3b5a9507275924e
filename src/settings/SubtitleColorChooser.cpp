/*
 * Builds one swatch per colour string and keeps the check mark among them. Code that only displays
 * a value calls setSelectIndex(), while a click runs didTapIndex(), which moves the mark first and
 * then lets the subclass store the choice through chosen().
 */
#include "settings/SubtitleColorChooser.h"

#include <QLabel>

#include "core/AppTheme.h"
#include "settings/SettingSelectColorView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
constexpr QSize kSwatch{45, 30};
}

SubtitleColorChooser::SubtitleColorChooser(const QList<QString> &colors, int headingGap, QWidget *parent)
    : ClickSwallowingView(parent)
    , m_headingGap(headingGap)
    , m_colors(colors)
    , m_tipLab(ViewStyle::makeLabel(this, QStringLiteral("背景颜色"), 12, rgbColor(51, 51, 51),
                                    Qt::AlignLeft | Qt::AlignVCenter, false)) {
    for (int i = 0; i < colors.size(); ++i) {
        auto *tile = new SettingSelectColorView(this);
        tile->resize(kSwatch);
        tile->setColorHeight(kSwatch.height());
        ViewLayer *chip = ViewLayer::of(tile->colorV());
        chip->setCornerRadius(5);
        chip->setBackgroundColor(QColor(colors.at(i)));
        tile->iconImg()->setImageName(QStringLiteral("colorgou"));
        // i is captured by value, so each swatch keeps reporting its own position.
        ClickRecognizer::attach(tile, this, [this, i] { didTapIndex(i); });
        m_tiles.append(tile);
    }
    // didTapIndex() would be wrong here: chosen() is pure virtual and has no override yet during
    // base construction.
    setSelectIndex(0);
}

// An index without a swatch clears every mark, yet selectIndex() still returns it.
void SubtitleColorChooser::setSelectIndex(int index) {
    m_selectIndex = index;
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setIsSelect(i == index);
}

void SubtitleColorChooser::didTapIndex(int index) {
    setSelectIndex(index);
    chosen(index);
}

QSize SubtitleColorChooser::minimumSizeHint() const {
    // Five swatches need 40 + 5 * 65 = 365 pixels.
    return QSize(40 + int(m_tiles.size()) * (kSwatch.width() + 20),
                 10 + m_tipLab->sizeHint().height() + m_headingGap + kSwatch.height());
}

void SubtitleColorChooser::layoutSubviews() {
    const QSize heading = m_tipLab->sizeHint();
    m_tipLab->setGeometry(40, 10, qMax(heading.width(), 80), heading.height());
    int x = 40;
    // The same sum as in minimumSizeHint(); change both together.
    const int y = 10 + heading.height() + m_headingGap;
    for (SettingSelectColorView *tile : m_tiles) {
        tile->setGeometry(x, y, kSwatch.width(), kSwatch.height());
        x += kSwatch.width() + 20;
    }
}
