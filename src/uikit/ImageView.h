#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A view showing one picture, scaled to fit its bounds with its aspect ratio kept and
// centred. The picture is a named resource or a caller's image.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QString &imageName, QWidget *parent = nullptr);

    // The name of the shown resource picture; empty for a caller's image or none.
    QString imageName() const { return m_name; }
    void setImageName(const QString &name);
    void setImage(const QImage &image);
    void clearImage();
    bool hasImage() const { return !m_name.isEmpty() || !m_image.isNull(); }
    QImage image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QImage m_image;
    QImage m_scaled; // m_image scaled down for m_scaledFor device pixels
    QSize m_scaledFor;
};
