/*
 * Builds an answer row from a single label, made by the question row's makeLabel so both kinds
 * look alike, and replaces its whole text on each configure call.
 */
#include "ai/AiInterviewAiCellMac.h"

#include <QVBoxLayout>

#include "ai/AiInterviewCellMac.h"
#include "ai/InterviewCellTexts.h"

AiInterviewAiCellMac::AiInterviewAiCellMac(QWidget *parent)
    : QWidget(parent)
    , m_sourceLab(AiInterviewCellMac::makeLabel(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 4, 11, 4);
    layout->addWidget(m_sourceLab);
}

void AiInterviewAiCellMac::configure(const QString &label, const QString &text, int fontSize) {
    m_sourceLab->setText(InterviewCellTexts::numbered(label, text, fontSize));
}
