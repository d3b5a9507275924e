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
    // The last name this view was given that the resources lack (kept when a fallback replaces
    // it), so a check of the windows can name the picture the application misses.
    QString missingImageName() const { return m_missingName; }
    void setImageName(const QString &name);
    void setImage(const QImage &image);
    void clearImage();
    // Whether the view draws something: a caller's image, or a name the resources hold.
    bool hasImage() const;
    QImage image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_missingName;
    QImage m_image;
    QImage m_scaled; // m_image scaled down for m_scaledFor device pixels
    QSize m_scaledFor;
};
