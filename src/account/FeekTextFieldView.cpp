/*
 * Puts one text interface over either a single-line or a multi-line editor. The constructor makes
 * exactly one of m_line and m_block and keeps the same widget in m_field. The text methods choose
 * by testing m_line, while font and geometry go through m_field.
 */
#include "account/FeekTextFieldView.h"

#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

FeekTextFieldView::FeekTextFieldView(bool multiLine, QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgView(new QWidget(this)) {
    ViewLayer *bg = ViewLayer::of(m_bgView);
    // 243 is F3 in hex, the grey of the style sheet below, so box and field look like one surface.
    bg->setBackgroundColor(QColor(243, 243, 243));
    bg->setCornerRadius(5);
    const QString look = QStringLiteral("border: none; background: #F3F3F3; color: black;");
    if (multiLine) {
        m_block = new QPlainTextEdit(this);
        m_block->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(look));
        m_field = m_block;
    } else {
        m_line = new QLineEdit(this);
        m_line->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(look));
        m_field = m_line;
    }
    m_field->setFont(ViewStyle::font(14));
}

QString FeekTextFieldView::text() const {
    return m_line ? m_line->text() : m_block->toPlainText();
}

void FeekTextFieldView::setText(const QString &text) {
    if (m_line)
        m_line->setText(text);
    else
        m_block->setPlainText(text);
}

void FeekTextFieldView::setPlaceholder(const QString &text) {
    if (m_line)
        m_line->setPlaceholderText(text);
    else
        m_block->setPlaceholderText(text);
}

void FeekTextFieldView::layoutSubviews() {
    m_bgView->setGeometry(rect());
    // An inset of 10 on each side: a 300 by 40 box leaves the field 280 by 20.
    m_field->setGeometry(rect().adjusted(10, 10, -10, -10));
}
