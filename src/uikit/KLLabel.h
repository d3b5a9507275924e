#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

// A lightweight self-drawing label: plain or rich text, font, colours, line count, alignment,
// truncation and a preferred width for wrapping, with an intrinsic size and keyed archiving.
// The measured text rectangle is cached and forgotten by the changes that alter it.
class KLLabel : public QWidget {
    Q_OBJECT
public:
    // Text line-break modes (numbers as archived).
    enum LineBreakMode : uint {
        wordWrapping = 0,
        charWrapping = 1,
        clipping = 2,
        truncatingHead = 3,
        truncatingTail = 4,
        truncatingMiddle = 5
    };

    explicit KLLabel(QWidget *parent = nullptr);
    // With a frame: the defaults are set through the setters.
    KLLabel(const QRect &frame, QWidget *parent = nullptr);

    static QFont defaultFont();
    static QColor defaultTextColor();
    static QColor defaultBackgroundColor();

    std::optional<QString> text() const { return m_text; }
    void setText(const std::optional<QString> &text);
    // Rich text (HTML) stands for an attributed string.
    std::optional<QString> attributedText() const { return m_attributedText; }
    void setAttributedText(const std::optional<QString> &html);

    QFont labelFont() const { return m_font; }
    void setLabelFont(const std::optional<QFont> &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const std::optional<QColor> &c);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<QColor> &c);
    qint64 numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(qint64 n) { m_numberOfLines = n; }
    qint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint64 alignment);
    uint lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(uint mode);
    double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(double w) { m_preferredMaxLayoutWidth = w; }
    qint64 tagNew() const { return m_tagNew; }
    void setTagNew(qint64 t) { m_tagNew = t; }

    bool isOpaque() const { return m_backgroundColor.alpha() == 255; }
    // The measured text rectangle: origin = offset of the text, size = its extent.
    QRect drawingRect() const;
    QSize intrinsicContentSize() const { return drawingRect().size(); }
    int baselineOffsetFromBottom() const { return drawingRect().y(); }
    void invalidateIntrinsicContentSize();
    QSize sizeHint() const override { return intrinsicContentSize(); }

    QVariantMap encode() const;
    static KLLabel *decode(const QVariantMap &archive, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void forgetMeasurement();
    Qt::Alignment qtAlignment() const;
    bool wraps() const { return m_numberOfLines == 0; }

    std::optional<QString> m_text;
    std::optional<QString> m_attributedText;
    QFont m_font;
    QColor m_textColor;
    QColor m_backgroundColor;
    qint64 m_numberOfLines = 1;
    qint64 m_textAlignment = 0;
    uint m_lineBreakMode = truncatingTail;
    double m_preferredMaxLayoutWidth = 0;
    qint64 m_tagNew = 0;
    mutable QRect m_drawingRect;
};
