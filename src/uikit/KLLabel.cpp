/*
 * Measures, paints and archives a label that holds plain text, HTML or neither. Setters such as
 * setText() and setLabelFont() clear the cached rectangle through forgetMeasurement(), and
 * drawingRect() fills it again when a size is next asked for. Painting does not use that cache: it
 * lays the text out afresh in the widget's current size. encode() and decode() must agree on their
 * key names.
 */
#include "uikit/KLLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextDocument>

#include <cmath>

namespace {
// Platform text alignments as archived: 0 left, 1 right, 2 centre, 3 justified, 4 natural.
Qt::Alignment alignmentFor(qint64 a) {
    // Natural (4) and unknown numbers share the default with 0, so they come out left-aligned.
    switch (a) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}
} // namespace

KLLabel::KLLabel(QWidget *parent)
    : QWidget(parent)
    , m_font(defaultFont())
    , m_textColor(defaultTextColor())
    , m_backgroundColor(defaultBackgroundColor()) {}

// Delegation has already given the members these values; going through the setters also clears the
// measurement and schedules a repaint.
KLLabel::KLLabel(const QRect &frame, QWidget *parent)
    : KLLabel(parent) {
    setGeometry(frame);
    setLabelFont(defaultFont());
    setTextColor(defaultTextColor());
    setBackgroundColor(defaultBackgroundColor());
    setNumberOfLines(1);
    setTextAlignment(0);
    setLineBreakMode(truncatingTail);
}

QFont KLLabel::defaultFont() {
    QFont f = QApplication::font();
    f.setPixelSize(12);
    return f;
}

QColor KLLabel::defaultTextColor() {
    return Qt::black;
}

QColor KLLabel::defaultBackgroundColor() {
    return QApplication::palette().color(QPalette::Window);
}

// A null rectangle means "not measured". Nothing is measured here; the next drawingRect() call
// does that.
void KLLabel::forgetMeasurement() {
    m_drawingRect = QRect();
    update();
}

// Plain and rich text exclude each other: setting one drops the other, even when the new value is
// nullopt, which leaves the label without content.
void KLLabel::setText(const std::optional<QString> &text) {
    m_text = text;
    m_attributedText.reset();
    forgetMeasurement();
}

void KLLabel::setAttributedText(const std::optional<QString> &html) {
    m_attributedText = html;
    m_text.reset();
    forgetMeasurement();
}

// As with the colour setters, nullopt restores the default rather than leaving the old value.
void KLLabel::setLabelFont(const std::optional<QFont> &font) {
    m_font = font.value_or(defaultFont());
    forgetMeasurement();
}

// Colours do not affect the text's extent, so the cached measurement is kept and only a repaint is
// scheduled.
void KLLabel::setTextColor(const std::optional<QColor> &c) {
    m_textColor = c.value_or(defaultTextColor());
    update();
}

void KLLabel::setBackgroundColor(const std::optional<QColor> &c) {
    m_backgroundColor = c.value_or(defaultBackgroundColor());
    update();
}

// The raw number is stored and mapped to Qt only on use, so encode() writes back exactly what was
// set, even 4 or an unknown value.
void KLLabel::setTextAlignment(qint64 alignment) {
    m_textAlignment = alignment;
    forgetMeasurement();
}

void KLLabel::setLineBreakMode(uint mode) {
    m_lineBreakMode = mode;
    forgetMeasurement();
}

// Unlike forgetMeasurement(), this tells the parent's layout to ask for sizeHint() again instead
// of scheduling a repaint.
void KLLabel::invalidateIntrinsicContentSize() {
    m_drawingRect = QRect();
    updateGeometry();
}

Qt::Alignment KLLabel::qtAlignment() const {
    return alignmentFor(m_textAlignment);
}

// Const because it only fills the mutable cache; a cached rectangle is returned without looking at
// the text again.
QRect KLLabel::drawingRect() const {
    if (!m_drawingRect.isNull())
        return m_drawingRect;
    QRectF bounds;
    if (m_text) {
        const QFontMetricsF fm(m_font);
        // Without a preferred width, 1e7 is wide enough that in practice only line breaks in the
        // text itself start a new line.
        if (wraps()) {
            // Several lines, measured from the top-left of the first line.
            const qreal width = m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : 1e7;
            bounds = fm.boundingRect(QRectF(0, 0, width, 0), int(qtAlignment()) | Qt::TextWordWrap, *m_text);
            // Right or centred alignment shifts the measured rectangle inside that wide area;
            // moving it back to the origin keeps only its size.
            bounds.moveTopLeft(QPointF(0, 0));
        } else {
            // One line measured from its baseline: the descent lies below the origin.
            bounds = QRectF(0, -fm.descent(), fm.horizontalAdvance(*m_text), fm.height());
        }
    } else if (m_attributedText) {
        QTextDocument doc;
        doc.setDefaultFont(m_font);
        doc.setDocumentMargin(0);
        doc.setHtml(*m_attributedText);
        // With no text width set, the document takes its natural width and does not wrap.
        if (wraps() && m_preferredMaxLayoutWidth > 0)
            doc.setTextWidth(m_preferredMaxLayoutWidth);
        bounds = QRectF(QPointF(0, 0), doc.size());
    }
    // No text, or text of zero width, gives a null rectangle. That equals the "not measured" mark,
    // so such a label is measured again on each call.
    if (bounds.isEmpty())
        return QRect();
    // The origin is negated and the values are rounded up so that no fraction of a pixel is lost.
    // A single line with descent 2.6, advance 40.3 and height 14.2 has bounds (0, -2.6, 40.3,
    // 14.2) and becomes (0, 3, 41, 15); the 3 is what baselineOffsetFromBottom() returns.
    m_drawingRect = QRect(int(std::ceil(-bounds.x())), int(std::ceil(-bounds.y())),
                          int(std::ceil(bounds.width())), int(std::ceil(bounds.height())));
    return m_drawingRect;
}

void KLLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_backgroundColor);
    // The text goes into the bounds' size.
    const QRect target(QPoint(0, 0), size());
    if (m_text) {
        p.setFont(m_font);
        p.setPen(m_textColor);
        if (wraps()) {
            p.drawText(target, int(qtAlignment()) | Qt::TextWordWrap | Qt::AlignTop, *m_text);
        } else {
            // Wrapping modes and clipping (0 to 2) elide nothing on a single line; the text is
            // then drawn whole.
            const Qt::TextElideMode elide = m_lineBreakMode == truncatingHead     ? Qt::ElideLeft
                                            : m_lineBreakMode == truncatingMiddle ? Qt::ElideMiddle
                                            : m_lineBreakMode == truncatingTail   ? Qt::ElideRight
                                                                                  : Qt::ElideNone;
            // Elision follows the widget's current width, not the measured one, so a label given
            // less room than its sizeHint() shows "…".
            const QString shown = p.fontMetrics().elidedText(*m_text, elide, width());
            p.drawText(target, int(qtAlignment()) | Qt::AlignTop | Qt::TextSingleLine, shown);
        }
    } else if (m_attributedText) {
        QTextDocument doc;
        doc.setDefaultFont(m_font);
        doc.setDocumentMargin(0);
        doc.setHtml(*m_attributedText);
        doc.setTextWidth(width());
        doc.drawContents(&p, QRectF(target));
    }
}

// With no content, neither text key is written, which lets decode() tell a missing text from an
// empty one.
QVariantMap KLLabel::encode() const {
    QVariantMap a;
    a.insert(QStringLiteral("frame"), geometry());
    a.insert(QStringLiteral("hidden"), isHidden());
    if (m_text)
        a.insert(QStringLiteral("text"), *m_text);
    else if (m_attributedText)
        a.insert(QStringLiteral("attributedText"), *m_attributedText);
    a.insert(QStringLiteral("font"), m_font);
    a.insert(QStringLiteral("textColor"), m_textColor);
    a.insert(QStringLiteral("backgroundColor"), m_backgroundColor);
    a.insert(QStringLiteral("numberOfLines"), m_numberOfLines);
    a.insert(QStringLiteral("textAlignment"), m_textAlignment);
    a.insert(QStringLiteral("lineBreakMode"), m_lineBreakMode);
    a.insert(QStringLiteral("preferredMaxLayoutWidth"), m_preferredMaxLayoutWidth);
    return a;
}

// Builds a label from encode()'s map. Missing keys fall back to the defaults: one line, alignment
// 0, tail truncation, no preferred width. With a null parent the caller owns the result.
KLLabel *KLLabel::decode(const QVariantMap &a, QWidget *parent) {
    auto *l = new KLLabel(parent);
    if (a.contains(QStringLiteral("frame")))
        l->setGeometry(a.value(QStringLiteral("frame")).toRect());
    if (a.value(QStringLiteral("hidden")).toBool())
        l->hide();
    if (a.contains(QStringLiteral("text")))
        l->setText(a.value(QStringLiteral("text")).toString());
    else if (a.contains(QStringLiteral("attributedText")))
        l->setAttributedText(a.value(QStringLiteral("attributedText")).toString());
    auto font = a.value(QStringLiteral("font"));
    // A missing or unconvertible value becomes nullopt, which the setter turns into the default
    // font; the two colours below work the same way.
    l->setLabelFont(font.canConvert<QFont>() ? std::optional<QFont>(font.value<QFont>()) : std::nullopt);
    auto tc = a.value(QStringLiteral("textColor"));
    l->setTextColor(tc.canConvert<QColor>() ? std::optional<QColor>(tc.value<QColor>()) : std::nullopt);
    auto bc = a.value(QStringLiteral("backgroundColor"));
    l->setBackgroundColor(bc.canConvert<QColor>() ? std::optional<QColor>(bc.value<QColor>()) : std::nullopt);
    l->setNumberOfLines(a.value(QStringLiteral("numberOfLines"), 1).toLongLong());
    l->setTextAlignment(a.value(QStringLiteral("textAlignment"), 0).toLongLong());
    l->setLineBreakMode(a.value(QStringLiteral("lineBreakMode"), uint(truncatingTail)).toUInt());
    l->setPreferredMaxLayoutWidth(a.value(QStringLiteral("preferredMaxLayoutWidth"), 0.0).toDouble());
    return l;
}
