#pragma once

#include <QLabel>
#include <QWidget>

// An answer row of the interview window: the numbered answer as it streams in.
class AiInterviewAiCellMac : public QWidget {
    Q_OBJECT
public:
    explicit AiInterviewAiCellMac(QWidget *parent = nullptr);

    QLabel *sourceLab() const { return m_sourceLab; }
    void configure(const QString &label, const QString &text, int fontSize);

private:
    QLabel *m_sourceLab;
};
