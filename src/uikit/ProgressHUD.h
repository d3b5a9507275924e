#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

#include "uikit/ProgressHUDLayout.h"
#include "uikit/ProgressIndicatorLayer.h"

class QTimer;
class QVariantAnimation;
class QGraphicsOpacityEffect;

struct ProgressHUDStyle {
    enum Kind { custom, light, dark };
    Kind kind = dark;
    QColor foreground; // custom only
    QColor backgroud;  // custom only
};

struct ProgressHUDMaskType {
    enum Kind { custom, none, clear, black };
    Kind kind = none;
    QColor color; // custom only
};

enum class ProgressHUDMode { custom, indeterminate, determinate, info, success, error, text };

// The application-wide toast and waiting indicator: a rounded translucent panel with an
// optional indicator (spinner, drawn icon or a caller's view) above a status text of at most
// kMaxStatusLines plain lines,
// laid over the whole main window (or containerView). One shared instance.
//
// Appearance is announced on the default notification centre with the HUD as object:
// "ProgressHUD.willAppear", "ProgressHUD.didAppear", "ProgressHUD.willDisappear",
// "ProgressHUD.didDisappear", "ProgressHUD.didReceiveMouseDownEvent".
class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    static ProgressHUD &shared();

    static constexpr int kMaxStatusLines = 3;
    static constexpr int kMaxStatusWidth = 460;

    ProgressHUDStyle style;
    ProgressHUDMaskType maskType;
    ProgressHUDPosition position = ProgressHUDPosition::bottom;
    QPointer<QWidget> containerView; // unset: the main window
    QFont font;                      // 18 px system font
    double opacity = 0.9;
    double spinnerSize = 60;
    double margin = 18;
    double padding = 4;
    double cornerRadius = 15;
    bool dismissible = false;
    std::function<void()> completionHandler;
    double progress = 0;
    double minimumDismissTimeInterval = 2.0;
    double maximumDismissTimeInterval = 5.0;

    ProgressHUDMode mode() const { return m_mode; }
    QWidget *indicator() const { return m_indicator; }
    ProgressIndicatorLayer *progressIndicator() const { return m_progressIndicator; }
    QSizeF size() const { return m_size; }
    bool useAnimation() const { return m_useAnimation; }
    QLabel *statusLabel() const { return m_statusLabel; }
    // The whole status last given; the label shows it in lines, cut where it is long.
    QString status() const { return m_status; }
    bool isShown() const { return !isHidden(); }

    // The view the HUD goes into: containerView, else the main window (nullptr without one).
    QWidget *hudContainer() const;

    // customView is the indicator in mode custom (the HUD takes it over). over: a view whose
    // window the HUD covers this time in place of hudContainer() (a window of its own that
    // holds the work the status is about).
    void show(const QString &status, ProgressHUDMode mode, QWidget *customView = nullptr,
              QWidget *over = nullptr);
    void fadeIn(bool animated);
    void hide(bool animated);
    void done();
    void setStatus(const QString &text);
    void updateIndicators(QWidget *customView = nullptr);
    void layoutContents();

    // hide(true), or hide(false) when argument is the number 0; cancels pending delayed hides.
    void hideDelayed(const QVariant &argument);
    // hideDelayed(argument) after delay seconds, unless a hide cancels it first.
    void performHideDelayed(double delay, const QVariant &argument);
    int pendingDelayedCount() const { return m_pending.size(); }

    QColor foregroundColor() const;
    QColor panelColor() const;

    // The panel's frame after the last layout.
    QRectF panelRect() const { return m_layout.panel; }
    const ProgressHUDLayout &lastLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProgressHUD();
    void cancelPreviousPerformRequests();
    void setAlpha(double alpha);
    void animateAlpha(double target, bool animated, std::function<void()> completion);
    void drawInfoIcon(QPainter &painter, const QRectF &square);
    void drawSuccessIcon(QPainter &painter, const QRectF &square);
    void drawErrorIcon(QPainter &painter, const QRectF &square);
    void post(const QString &name);

    ProgressHUDMode m_mode = ProgressHUDMode::indeterminate;
    QPointer<QWidget> m_indicator;
    QPointer<ProgressIndicatorLayer> m_progressIndicator;
    QSizeF m_size;
    bool m_useAnimation = true;
    QLabel *m_statusLabel;
    QString m_status; // the whole status; the label shows what fits
    QGraphicsOpacityEffect *m_opacityEffect;
    QVariantAnimation *m_fade;
    QMetaObject::Connection m_fadeFinished;
    QList<QTimer *> m_pending;
    ProgressHUDLayout m_layout;
    QPointer<QWidget> m_watchedContainer;
};
