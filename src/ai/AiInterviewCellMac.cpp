/*
 * Builds a question row from two stacked labels, the numbered sentence and its translation.
 * configure writes just the sentence, while refresh takes everything from model and also decides
 * whether the translation is visible.
 */
#include "ai/AiInterviewCellMac.h"

#include <QVBoxLayout>

#include "ai/InterviewCellTexts.h"

QLabel *AiInterviewCellMac::makeLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    // The format is fixed to rich text, so whatever is set on the label is read as markup.
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    return label;
}

AiInterviewCellMac::AiInterviewCellMac(QWidget *parent)
    : QWidget(parent)
    , m_sourceLab(makeLabel(this))
    , m_resultLab(makeLabel(this))
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(11, 4, 11, 4);
    m_layout->setSpacing(4);
    m_layout->addWidget(m_sourceLab);
    m_layout->addWidget(m_resultLab);
    m_resultLab->hide();
}

void AiInterviewCellMac::configure(const QString &label, const QString &text, int fontSize) {
    m_sourceLab->setText(InterviewCellTexts::numbered(label, text, fontSize));
}

void AiInterviewCellMac::refresh() {
    if (!model)
        return;
    configure(QString::number(model->index) + QLatin1Char(':'), model->sourceText, int(model->font));
    m_resultLab->setText(InterviewCellTexts::translationText(*model));
    // The bottom margin is 8 with a translation and 4 without. Both branches set margin and
    // visibility, so a row can be refreshed with a different model and keep nothing of the
    // previous one.
    if (!model->resultText.isEmpty()) {
        m_layout->setContentsMargins(11, 4, 11, 8);
        m_resultLab->show();
    } else {
        m_layout->setContentsMargins(11, 4, 11, 4);
        m_resultLab->hide();
    }
}
