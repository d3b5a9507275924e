/*
 * Runs one shared HUD that is moved onto a window for each display and taken off again once it has
 * faded out. show() prepares the container and spinner, swaps the indicator, sets the status and
 * fades in; hide() fades out and ends in done(). layoutContents() computes m_layout, from which
 * the child views are placed and paintEvent() draws the panel and icons. Delayed hides wait as
 * timers in m_pending, and notifications mark the start and end of both fades.
 */
#include "uikit/ProgressHUD.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

#include "platform/dispatch/MainQueue.h"
#include "platform/notify/NotificationCenter.h"
#include "uikit/MainWindow.h"
#include "uikit/MessageText.h"
#include "uikit/ProgressIndicatorLayer.h"
#include "uikit/UnplacedView.h"

namespace {
constexpr int kFadeMs = 200;
}

ProgressHUD &ProgressHUD::shared() {
    // Recreated should its container ever take it down with itself.
    static QPointer<ProgressHUD> hud;
    if (!hud)
        hud = new ProgressHUD;
    return *hud;
}

ProgressHUD::ProgressHUD()
    : m_statusLabel(new QLabel(this))
    , m_opacityEffect(new QGraphicsOpacityEffect(this))
    , m_fade(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("ProgressHUD"));
    font = QFont();
    font.setPixelSize(18);
    m_statusLabel->setFont(font);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(false); // broken into lines by layoutContents()
    m_statusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_statusLabel->setGeometry(0, 0, 0, 0);
    m_opacityEffect->setOpacity(0);
    // The effect covers the child views as well, so panel, label and indicator fade as one. Its
    // opacity is also where a later fade reads its starting point.
    setGraphicsEffect(m_opacityEffect);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setAlpha(v.toDouble()); });
    setVisible(false);
}

QWidget *ProgressHUD::hudContainer() const {
    if (containerView)
        return containerView;
    return MainWindow::shared();
}

QColor ProgressHUD::foregroundColor() const {
    switch (style.kind) {
    case ProgressHUDStyle::light:
        return Qt::black;
    case ProgressHUDStyle::dark:
        return QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    case ProgressHUDStyle::custom:
        break;
    }
    return style.foreground;
}

QColor ProgressHUD::panelColor() const {
    QColor c = style.kind == ProgressHUDStyle::light  ? QColor(Qt::white)
               : style.kind == ProgressHUDStyle::dark ? QColor(Qt::black)
                                                      : style.backgroud;
    // This replaces any alpha the custom colour brought with it: a half-transparent colour with
    // opacity 1 gives a solid panel.
    c.setAlphaF(float(opacity));
    return c;
}

void ProgressHUD::show(const QString &status, ProgressHUDMode mode, QWidget *customView, QWidget *over) {
    // The HUD covers the whole window that holds over, not just that view.
    QWidget *container = over ? over->window() : hudContainer();
    if (!container)
        return;
    m_mode = mode;
    // Skipped when the HUD is already up in this container, including during its fade-out, so an
    // update of mode or text keeps the existing spinner.
    if (isHidden() || parentWidget() != container) {
        if (parentWidget() != container)
            setParent(container);
        setGeometry(container->rect());
        // One container is watched at a time; the filter leaves the old one before the new one
        // gets it, or resizes of a former window would still arrive here.
        if (m_watchedContainer != container) {
            if (m_watchedContainer)
                m_watchedContainer->removeEventFilter(this);
            m_watchedContainer = container;
            container->installEventFilter(this);
        }
        delete m_progressIndicator;
        // Made anew for each fresh display, so it picks up the current spinner size and foreground
        // colour.
        m_progressIndicator = new ProgressIndicatorLayer(spinnerSize, foregroundColor());
        UnplacedView::ownedBy(m_progressIndicator, this); // shown in text mode only when asked for
        m_progressIndicator->setVisible(false);
    }
    updateIndicators(customView);
    setStatus(status);
    fadeIn(true);
}

void ProgressHUD::updateIndicators(QWidget *customView) {
    if (m_indicator) {
        m_indicator->setParent(nullptr);
        // The spinner is kept for the next wait; other indicator views end here.
        if (m_indicator != m_progressIndicator)
            m_indicator->deleteLater();
        else
            m_progressIndicator->stopAnimation();
    }
    // Cleared first, so a mode without an indicator view, or custom mode without a view, leaves
    // nothing for the layout to measure.
    m_indicator = nullptr;
    switch (m_mode) {
    case ProgressHUDMode::indeterminate:
        if (!m_progressIndicator) {
            m_progressIndicator = new ProgressIndicatorLayer(spinnerSize, foregroundColor());
            UnplacedView::ownedBy(m_progressIndicator, this);
        }
        m_progressIndicator->setParent(this);
        m_progressIndicator->startAnimation();
        m_indicator = m_progressIndicator;
        break;
    case ProgressHUDMode::custom:
        // The HUD takes the view over and schedules its deletion at the next indicator change or
        // in done(), so each display needs a view of its own.
        if (customView) {
            customView->setParent(this);
            customView->show();
            m_indicator = customView;
        }
        break;
    // The other modes have no child view; where they show an icon, paintEvent() draws it according
    // to m_mode.
    default:
        break;
    }
    layoutContents();
}

void ProgressHUD::setStatus(const QString &text) {
    // A style sheet of its own, so one set on the container cannot paint over the label.
    const QColor fg = foregroundColor();
    m_statusLabel->setStyleSheet(QStringLiteral("background: transparent; color: rgba(%1, %2, %3, %4);")
                                     .arg(fg.red())
                                     .arg(fg.green())
                                     .arg(fg.blue())
                                     .arg(fg.alphaF()));
    // Set again with every status, so a changed font takes effect with the next one.
    m_statusLabel->setFont(font);
    m_status = text;
    layoutContents();
}

void ProgressHUD::layoutContents() {
    // The container's resize reaches this step through eventFilter(), which is how the HUD keeps
    // covering the window.
    if (QWidget *parent = parentWidget())
        setGeometry(parent->rect());
    ProgressHUDLayout::Input in;
    in.container = QSizeF(width(), height());
    if (m_indicator)
        in.indicator = QSizeF(m_indicator->size());
    // These icons are painted and have no widget to measure, so the layout has to be told about
    // them.
    in.drawnIcon = m_mode == ProgressHUDMode::determinate || m_mode == ProgressHUDMode::info ||
                   m_mode == ProgressHUDMode::success || m_mode == ProgressHUDMode::error;
    // The status as plain text in balanced lines no wider than the window allows: a server's
    // long error message is cut after kMaxStatusLines with an ellipsis, inside the window.
    const int room = std::min(kMaxStatusWidth, int(width() - 4 * margin - 10));
    const MessageText::Fitted fitted =
        MessageText::fit(MessageText::plain(m_status), font, std::max(room, 1), kMaxStatusLines);
    m_statusLabel->setText(fitted.text);
    if (!fitted.text.isEmpty())
        in.label = QSizeF(fitted.size);
    in.margin = margin;
    in.padding = padding;
    in.spinnerSize = spinnerSize;
    in.position = position;
    m_layout = ProgressHUDLayout::compute(in);
    m_size = m_layout.size;
    if (m_indicator && !m_layout.indicator.isEmpty())
        m_indicator->setGeometry(m_layout.indicator.toRect());
    m_statusLabel->setGeometry(m_layout.label.toRect());
    // The panel and the drawn icons come from m_layout, so a new layout needs a repaint even if no
    // child moved.
    update();
}

void ProgressHUD::fadeIn(bool animated) {
    post(QStringLiteral("ProgressHUD.willAppear"));
    // Remembered so that a dismissing click hides the HUD in the manner it was last shown.
    m_useAnimation = animated;
    raise();
    setVisible(true);
    update();
    animateAlpha(1.0, animated, [this] { post(QStringLiteral("ProgressHUD.didAppear")); });
}

void ProgressHUD::hide(bool animated) {
    post(QStringLiteral("ProgressHUD.willDisappear"));
    m_useAnimation = animated;
    // A delayed hide left running could otherwise close a later display.
    cancelPreviousPerformRequests();
    animateAlpha(0.0, animated, [this] { done(); });
}

void ProgressHUD::animateAlpha(double target, bool animated, std::function<void()> completion) {
    m_fade->stop();
    // Drops the completion of the interrupted fade. Without this, a show() during the fade-out
    // would run done() when the new fade-in finished, and the HUD would vanish.
    QObject::disconnect(m_fadeFinished);
    if (!animated) {
        setAlpha(target);
        // Without animation the completion runs before this call returns, so after hide(false) the
        // HUD is already detached.
        completion();
        return;
    }
    // Starts from the present opacity: a fade-out interrupted at 0.4 goes back up from 0.4 without
    // a jump.
    m_fade->setStartValue(m_opacityEffect->opacity());
    m_fade->setEndValue(target);
    m_fadeFinished = connect(m_fade, &QVariantAnimation::finished, this, std::move(completion));
    m_fade->start();
}

void ProgressHUD::done() {
    if (m_progressIndicator)
        m_progressIndicator->stopAnimation();
    setAlpha(0);
    setVisible(false);
    if (m_watchedContainer) {
        m_watchedContainer->removeEventFilter(this);
        m_watchedContainer = nullptr;
    }
    // Detached, the HUD no longer dies with the container. It is now a top-level widget and would
    // appear as a window of its own if it were visible.
    setParent(nullptr);
    setVisible(false);
    // Runs when the HUD is hidden and detached, but before the indicator is released and
    // didDisappear is posted. The handler is not cleared here, so it runs again after the next
    // display.
    if (completionHandler)
        completionHandler();
    if (m_indicator) {
        m_indicator->setParent(nullptr);
        if (m_indicator != m_progressIndicator)
            m_indicator->deleteLater();
    }
    m_indicator = nullptr;
    m_statusLabel->setText(QString());
    post(QStringLiteral("ProgressHUD.didDisappear"));
}

void ProgressHUD::hideDelayed(const QVariant &argument) {
    cancelPreviousPerformRequests();
    // Only a value that converts to zero hides at once: 0 and false do, while an invalid QVariant
    // or 1 fades out.
    const bool instant = argument.isValid() && argument.canConvert<double>() && argument.toDouble() == 0;
    hide(!instant);
}

void ProgressHUD::performHideDelayed(double delay, const QVariant &argument) {
    // Each request has its own timer, so several can be pending; the first to fire cancels the
    // rest through hideDelayed().
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, argument] {
        // Taken off the list first, so the cancelling inside hideDelayed() deals only with the
        // other timers.
        m_pending.removeOne(timer);
        timer->deleteLater();
        hideDelayed(argument);
    });
    m_pending.append(timer);
    // The delay is in seconds: 0.5 starts a timer of 500 ms.
    timer->start(int(std::lround(delay * 1000)));
}

void ProgressHUD::cancelPreviousPerformRequests() {
    for (QTimer *t : std::as_const(m_pending)) {
        // Deletion is deferred, so the timer is stopped now to keep it from firing in the
        // meantime.
        t->stop();
        t->deleteLater();
    }
    m_pending.clear();
}

void ProgressHUD::setAlpha(double alpha) {
    m_opacityEffect->setOpacity(alpha);
}

void ProgressHUD::post(const QString &name) {
    NotificationCenter::defaultCenter().post(name, {}, this);
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watchedContainer && event->type() == QEvent::Resize)
        layoutContents();
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::mousePressEvent(QMouseEvent *event) {
    post(QStringLiteral("ProgressHUD.didReceiveMouseDownEvent"));
    if (maskType.kind == ProgressHUDMaskType::none)
        event->ignore(); // the container handles it
    else
        event->accept();
    if (dismissible) {
        QPointer<ProgressHUD> self(this);
        // Queued because an unanimated hide() detaches the HUD at once, which would otherwise
        // happen in the middle of handling this press.
        mainQueue().async([self] {
            if (self)
                self->hide(self->m_useAnimation);
        });
    }
}

void ProgressHUD::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    switch (maskType.kind) {
    case ProgressHUDMaskType::black:
        // An alpha of 153 out of 255 dims the window by 60 %. The mask is painted before the
        // panel, so the panel is not dimmed.
        painter.fillRect(event->rect(), QColor(0, 0, 0, 153));
        break;
    case ProgressHUDMaskType::custom:
        painter.fillRect(event->rect(), maskType.color);
        break;
    default:
        break;
    }
    QPainterPath panel;
    panel.addRoundedRect(m_layout.panel, cornerRadius, cornerRadius);
    painter.fillPath(panel, panelColor());

    const QRectF icon = m_layout.icon;
    switch (m_mode) {
    case ProgressHUDMode::determinate: {
        QPen pen(foregroundColor(), 4, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const double r = spinnerSize / 2;
        const QRectF circle(icon.center().x() - r, icon.center().y() - r, 2 * r, 2 * r);
        // From twelve o'clock, clockwise, by the progress fraction.
        painter.drawArc(circle, 90 * 16, -int(std::lround(360 * 16 * progress)));
        break;
    }
    case ProgressHUDMode::info:
        drawInfoIcon(painter, icon);
        break;
    case ProgressHUDMode::success:
        drawSuccessIcon(painter, icon);
        break;
    case ProgressHUDMode::error:
        drawErrorIcon(painter, icon);
        break;
    default:
        break;
    }
    painter.restore();
}

void ProgressHUD::drawInfoIcon(QPainter &painter, const QRectF &square) {
    const QColor fg = foregroundColor();
    // Centres the circle of 58 in the square, rounded to whole pixels: a square of 60 gives
    // floor(1 + 0.5) = 1, and the pen of width 2 then reaches exactly to the square's edges.
    const double offset = std::floor((square.width() - 58) / 2 + 0.5);
    const QPointF o = square.topLeft() + QPointF(offset, offset);
    painter.setPen(QPen(fg, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(o, QSizeF(58, 58)));

    // The dot and stem use fixed offsets from the top-left corner, so they do not scale with the
    // square.
    auto at = [&square](double x, double y) { return square.topLeft() + QPointF(x, y); };
    QPainterPath dot;
    dot.moveTo(at(30.31, 10.28));
    dot.quadTo(at(32.05, 11.00), at(32.77, 12.75));
    dot.quadTo(at(32.05, 14.51), at(30.31, 15.24));
    dot.quadTo(at(28.55, 14.51), at(27.81, 12.75));
    dot.quadTo(at(28.54, 11.00), at(30.31, 10.28));
    dot.closeSubpath();

    QPainterPath stem;
    stem.moveTo(at(32.33, 21.98));
    stem.lineTo(at(32.33, 39.95));
    stem.cubicTo(at(32.64, 42.74), at(33.54, 43.78), at(35.73, 44.12));
    stem.lineTo(at(35.73, 45));
    stem.lineTo(at(24.86, 45));
    stem.lineTo(at(24.86, 44.12));
    stem.cubicTo(at(27.06, 43.80), at(27.95, 42.75), at(28.28, 39.95));
    stem.lineTo(at(28.28, 31.33));
    stem.cubicTo(at(28.06, 26.62), at(27.52, 25.53), at(26.52, 25.22));
    stem.quadTo(at(25.6, 25.2), at(24.86, 25.59));
    stem.lineTo(at(24.52, 24.71));
    stem.lineTo(at(31.26, 21.98));
    stem.closeSubpath();

    // Filled without an outline, as the circle's pen would thicken the shapes.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fg);
    painter.drawPath(dot);
    painter.drawPath(stem);
}

void ProgressHUD::drawSuccessIcon(QPainter &painter, const QRectF &square) {
    // The points are fractions of the square measured from its bottom-left corner, y upwards.
    auto at = [&square](double fx, double fy) {
        // Flips y for Qt's downward axis: in a square of 60 the check's low point (0.31429,
        // 0.19167) lands about 18.9 from the left and 48.5 from the top.
        return QPointF(square.left() + fx * square.width(), square.bottom() - fy * square.height());
    };
    QPainterPath check;
    check.moveTo(at(0.05833, 0.48377));
    check.lineTo(at(0.31429, 0.19167));
    check.lineTo(at(0.93333, 0.80833));
    painter.setPen(QPen(foregroundColor(), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A brush would fill the open check mark as if its ends were joined.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

void ProgressHUD::drawErrorIcon(QPainter &painter, const QRectF &square) {
    auto at = [&square](double x, double y) { return square.topLeft() + QPointF(x, y); };
    painter.setPen(QPen(foregroundColor(), 4));
    // Fixed offsets again: the cross spans 44 pixels each way and sits centred in a square of 60.
    painter.drawLine(at(8, 52), at(52, 8));
    painter.drawLine(at(52, 52), at(8, 8));
}
