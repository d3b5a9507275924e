/*
 * Draws one picture from either of two sources: a resource name, rendered at the size needed, or a
 * caller's image. A non-empty m_name selects the resource; the setters keep the two exclusive and
 * drop the scaled copy that paintEvent() caches.
 */
#include "uikit/ImageView.h"

#include <QPainter>

#include "uikit/NamedImage.h"

ImageView::ImageView(QWidget *parent)
    : QWidget(parent) {}

ImageView::ImageView(const QString &imageName, QWidget *parent)
    : QWidget(parent) {
    setImageName(imageName);
}

void ImageView::setImageName(const QString &name) {
    m_name = name;
    // An empty name just clears the view and does not count as missing.
    if (!name.isEmpty() && !NamedImage::exists(name))
        m_missingName = name;
    m_image = QImage();
    m_scaled = QImage();
    update();
}

void ImageView::setImage(const QImage &image) {
    m_name.clear();
    m_image = image;
    // paintEvent() compares only sizes, so a copy kept here would be drawn in place of a new
    // picture shown equally large.
    m_scaled = QImage();
    update();
}

void ImageView::clearImage() {
    m_name.clear();
    m_image = QImage();
    m_scaled = QImage();
    update();
}

bool ImageView::hasImage() const {
    return m_name.isEmpty() ? !m_image.isNull() : NamedImage::exists(m_name);
}

QSize ImageView::sizeHint() const {
    if (!m_name.isEmpty())
        return NamedImage::naturalSize(m_name);
    // In logical pixels: 200 × 100 at a ratio of 2 gives 100 × 50.
    return m_image.isNull() ? QSize() : m_image.size() / m_image.devicePixelRatio();
}

void ImageView::paintEvent(QPaintEvent *) {
    if (!hasImage() || width() <= 0 || height() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    QImage img = !m_name.isEmpty() ? NamedImage::render(m_name, size() * dpr) : m_image;
    if (img.isNull())
        return;
    // A 400 × 100 picture in a 100 × 50 view is shown at 100 × 25, 12.5 below the top.
    QSizeF shown = QSizeF(img.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    const QSize pixels = (shown * dpr).toSize();
    if (m_name.isEmpty() && (img.width() > 2 * pixels.width() || img.height() > 2 * pixels.height())) {
        // A large picture (a photo of many megapixels) is scaled down once per shown size and
        // kept: smooth scaling of the whole picture at every paint would hold up the UI.
        if (m_scaled.isNull() || m_scaledFor != pixels) {
            // The fast pass down to twice the target leaves little for the smooth one: 4000 × 3000
            // shown at 200 × 150 goes through 400 × 300.
            const QImage coarse = img.scaled(pixels * 2, Qt::KeepAspectRatio, Qt::FastTransformation);
            m_scaled = coarse.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_scaledFor = pixels;
        }
        img = m_scaled;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
}
