#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTransform>

#include <optional>

class QWidget;

// The drawing layer of a view: a background fill with rounded corners and a border, painted
// beneath the view's own content. A view without a ViewLayer draws nothing of this; asking
// for one (of()) makes the view "layer-backed". One ViewLayer per view, owned by the view.
class ViewLayer : public QObject {
    Q_OBJECT
public:
    // The view's layer, created on first use.
    static ViewLayer *of(QWidget *view);
    // The view's layer, or nullptr while the view is not layer-backed.
    static ViewLayer *existing(const QWidget *view);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal r);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal w);
    std::optional<QColor> borderColor() const { return m_borderColor; }
    void setBorderColor(const std::optional<QColor> &c);
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform &t);

    // The view categories: reads give 0 / nullopt for a view without a layer, writes make
    // the view layer-backed first.
    static qreal cornerRadiusEx(const QWidget *view);
    static void setCornerRadiusEx(QWidget *view, qreal r);
    static qreal borderWidth(const QWidget *view);
    static void setBorderWidth(QWidget *view, qreal w);
    static std::optional<QColor> borderColor(const QWidget *view);
    static void setBorderColor(QWidget *view, const std::optional<QColor> &c);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ViewLayer(QWidget *view);
    void paint();

    QPointer<QWidget> m_view;
    QColor m_background = Qt::transparent;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    std::optional<QColor> m_borderColor;
    QTransform m_transform;
};
