/*
 * Draws a dimmed backdrop with a panel on it and turns mouse presses and releases into backdrop
 * clicks. Each resize asks the subclass for the panel's place through panelGeometry(). A press
 * records whether it fell outside the panel, and the release that follows reads that flag before
 * calling backdropTapped(). Both mouse handlers accept their event, which stops Qt from passing it
 * on to the parent widget.
 */
#include "history/HistoryOverlay.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/LogPrint.h"
#include "uikit/EdgePin.h"

HistoryOverlay::HistoryOverlay(qreal backdropAlpha, const QColor &panelColor, QWidget *parent)
    : QWidget(parent)
    , m_backdropAlpha(backdropAlpha)
    , m_panel(new QWidget(this)) {
    m_panel->setObjectName(QStringLiteral("historyOverlayPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the rule off the panel's children. HexArgb keeps the colour's alpha,
    // so an opaque colour begins with ff.
    m_panel->setStyleSheet(QStringLiteral("#historyOverlayPanel { background: %1; border-radius: 10px; }")
                               .arg(panelColor.name(QColor::HexArgb)));
}

void HistoryOverlay::attach(QWidget *container) {
    if (container)
        EdgePin::addAndPin(this, container);
}

void HistoryOverlay::detach() {
    EdgePin::removeFromSuperview(this);
}

QPushButton *HistoryOverlay::imageButton(const QString &imageName, const QSize &size, QWidget *parent) {
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setFixedSize(size);
    button->setIconSize(size);
    setButtonImage(button, imageName);
    return button;
}

void HistoryOverlay::setButtonImage(QPushButton *button, const QString &imageName) {
    button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(imageName)));
    // Kept beside the icon so the picture's name can be read from the button; changing the icon
    // elsewhere would leave it stale.
    button->setProperty("imageName", imageName);
}

void HistoryOverlay::bgTap() {
    logPrint(QStringLiteral("111"));
}

void HistoryOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(m_backdropAlpha)));
}

void HistoryOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Placed here and not in the constructor, where the subclass's panelGeometry() cannot be
    // called yet.
    m_panel->setGeometry(panelGeometry());
}

void HistoryOverlay::mousePressEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseDown: %1").arg(metaObject()->className()));
    // The panel is a child, so its geometry and the event position share the overlay's
    // coordinates. Presses the panel ignores also arrive here, hence the test.
    m_pressedOnBackdrop = !m_panel->geometry().contains(event->position().toPoint());
    if (!m_pressedOnBackdrop)
        bgTap();
    event->accept();
}

void HistoryOverlay::mouseReleaseEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseUp: %1").arg(metaObject()->className()));
    event->accept();
    const bool onBackdrop = !m_panel->geometry().contains(event->position().toPoint());
    // Both ends of the click must lie outside the panel: a press on the backdrop dragged into the
    // panel does nothing.
    if (m_pressedOnBackdrop && onBackdrop) {
        m_pressedOnBackdrop = false;
        backdropTapped();
    }
}
