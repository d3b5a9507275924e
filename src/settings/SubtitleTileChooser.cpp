/*
 * Builds one text tile per title and keeps one of them styled as selected. Code that only displays
 * a value calls setSelectIndex(); a click runs didTapIndex(), which restyles the row before
 * chosen() lets the subclass store the option.
 */
#include "settings/SubtitleTileChooser.h"

#include <QLabel>

#include "core/AppTheme.h"
#include "settings/SettingSelectBtnView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

SubtitleTileChooser::SubtitleTileChooser(const QString &heading, const QList<QString> &titles, QSize tileSize,
                                         QWidget *parent)
    : ClickSwallowingView(parent)
    , m_tileSize(tileSize)
    , m_tipLab(ViewStyle::makeLabel(this, heading, 12, rgbColor(51, 51, 51), Qt::AlignLeft | Qt::AlignVCenter,
                                    false)) {
    for (int i = 0; i < titles.size(); ++i) {
        auto *tile = new SettingSelectBtnView(this);
        tile->titleLab()->setText(titles.at(i));
        tile->iconImg()->setImageName(QStringLiteral("settinggou"));
        ViewLayer::of(tile)->setCornerRadius(10);
        // Capturing i by value ties each tile to its own position in titles.
        ClickRecognizer::attach(tile, this, [this, i] { didTapIndex(i); });
        m_tiles.append(tile);
    }
    // Selects without calling chosen(), which is pure virtual and not yet overridden during base
    // construction.
    setSelectIndex(0);
}

// An index without a tile deselects the whole row but is still kept and returned.
void SubtitleTileChooser::setSelectIndex(int index) {
    m_selectIndex = index;
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setIsSelect(i == index);
}

void SubtitleTileChooser::didTapIndex(int index) {
    setSelectIndex(index);
    chosen(index);
}

QSize SubtitleTileChooser::minimumSizeHint() const {
    // Four tiles of 80 need 40 + 4 * 90 = 400 pixels in width, three of 150 need 520.
    return QSize(40 + int(m_tiles.size()) * (m_tileSize.width() + 10),
                 10 + m_tipLab->sizeHint().height() + 10 + m_tileSize.height());
}

void SubtitleTileChooser::layoutSubviews() {
    const QSize heading = m_tipLab->sizeHint();
    m_tipLab->setGeometry(40, 10, heading.width(), heading.height());
    int x = 40;
    // Matches the height formula in minimumSizeHint(), so a change to one spacing belongs in both.
    const int y = 10 + heading.height() + 10;
    for (SettingSelectBtnView *tile : m_tiles) {
        tile->setGeometry(x, y, m_tileSize.width(), m_tileSize.height());
        x += m_tileSize.width() + 10;
    }
}
