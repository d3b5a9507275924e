#pragma once

#include <QLabel>
#include <QWidget>

#include <optional>

#include "history/VQTranslationHistoryDetailsModel.h"

class QVBoxLayout;

// A question row of the interview window: the numbered sentence and, when there is one, its
// translation below it.
class AiInterviewCellMac : public QWidget {
    Q_OBJECT
public:
    explicit AiInterviewCellMac(QWidget *parent = nullptr);

    QLabel *sourceLab() const { return m_sourceLab; }
    QLabel *resultLab() const { return m_resultLab; }

    std::optional<VQTranslationHistoryDetailsModel> model;

    void configure(const QString &label, const QString &text, int fontSize);
    // Shows model; nothing happens without one.
    void refresh();

    // The label the row's texts are drawn with: wrapping, white, no background.
    static QLabel *makeLabel(QWidget *parent);

private:
    QLabel *m_sourceLab;
    QLabel *m_resultLab;
    QVBoxLayout *m_layout;
};
