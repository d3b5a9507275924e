/*
 * Copies the stored line name into the right-hand label, once at construction and again on each
 * channel notification, and lays both labels out afresh each time because the value's width
 * depends on its text.
 */
#include "uikit/CurrentChannelView.h"
#include "core/AppTheme.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "uikit/ViewStyle.h"

CurrentChannelView::CurrentChannelView(QWidget *parent)
    : LayoutView(parent)
    , m_channelLabel(
          ViewStyle::makeLabel(this, QStringLiteral("当前线路:"), 14, colorAAAAAA(), Qt::AlignRight, false))
    , m_valueLabel(ViewStyle::makeLabel(this, QString(), 14, colorAAAAAA(), Qt::AlignRight, false)) {
    handleChannelChanged();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("VQChannelChangedNotification"),
                                                    [this](const Notification &) { handleChannelChanged(); });
}

QString CurrentChannelView::storedLineName() {
    const QJsonValue v = UserDefaults::standard().value(QStringLiteral("hostChannelSeletctName"));
    return v.isString() && !v.toString().isEmpty() ? v.toString() : QStringLiteral("自动线路");
}

void CurrentChannelView::handleChannelChanged() {
    m_channelLabel->setText(QStringLiteral("当前线路:"));
    m_valueLabel->setText(storedLineName());
    layoutSubviews();
}

void CurrentChannelView::layoutSubviews() {
    // The value hugs the right edge (10 in); the channel label fills the room left of it.
    const int valueW = m_valueLabel->sizeHint().width();
    // In a view 200 wide with a value 60 wide, the value starts at 130 and the channel label runs
    // from 5 to 125. In a view too narrow for both, max holds the label's width at 0.
    m_valueLabel->setGeometry(width() - 10 - valueW, 5, valueW, 20);
    const int left = 5;
    m_channelLabel->setGeometry(left, 5, std::max(0, m_valueLabel->x() - 5 - left), 20);
}
