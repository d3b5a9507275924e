#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "uikit/ClickSwallowingView.h"

// A text field in a rounded grey box. Multi-line for longer text; presses around the field
// go no further.
class FeekTextFieldView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit FeekTextFieldView(bool multiLine, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &text);
    QWidget *textFiled() const { return m_field; }

protected:
    void layoutSubviews() override;

private:
    QWidget *m_bgView;
    QWidget *m_field;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_block = nullptr;
};
