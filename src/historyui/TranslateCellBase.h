#pragma once

#include <QWidget>

#include <optional>

#include "history/VQTranslationHistoryDetailsModel.h"

class QLabel;

// What the subtitle row cells share: the row they show, one or two wrapping labels made by
// one factory, one layout and clicks that go nowhere. Pages own the rows and the table; a
// cell only draws the row it is given (setModel).
class TranslateCellBase : public QWidget {
    Q_OBJECT
public:
    const std::optional<VQTranslationHistoryDetailsModel> &model() const { return m_model; }
    void setModel(const VQTranslationHistoryDetailsModel &model);

    QLabel *sourceLab() const { return m_sourceLab; }
    // Null in a cell that shows the recognised text only.
    QLabel *targetLab() const { return m_targetLab; }

    // A wrapping, multi-line, read-only label on a clear background in the 14-pixel system
    // font, with the given text colour.
    static QLabel *makeLabel(const QColor &textColor, QWidget *parent);
    static void setTextColor(QLabel *label, const QColor &color);

    void bgTap();

protected:
    // twoLabels: source above translation (5 apart, 15 free below); else the source alone
    // with 10 free below.
    TranslateCellBase(const QColor &textColor, bool twoLabels, QWidget *parent);
    // Runs after the model changed.
    virtual void modelDidChange() {}
    void setTexts();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<VQTranslationHistoryDetailsModel> m_model;
    QLabel *m_sourceLab;
    QLabel *m_targetLab = nullptr;
};
