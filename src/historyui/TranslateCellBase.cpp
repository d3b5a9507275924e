/*
 * Builds one or two word-wrapped labels in a vertical layout and keeps the row handed to setModel.
 * setModel stores the row and then runs the modelDidChange hook, from which a subclass can call
 * setTexts to put the stored texts into the labels. Presses and releases are logged and accepted,
 * so they end at the cell.
 */
#include "historyui/TranslateCellBase.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/log/LogPrint.h"

TranslateCellBase::TranslateCellBase(const QColor &textColor, bool twoLabels, QWidget *parent)
    : QWidget(parent)
    , m_sourceLab(makeLabel(textColor, this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twoLabels ? 15 : 10);
    layout->setSpacing(5);
    layout->addWidget(m_sourceLab);
    // With one label m_targetLab stays null, which is what setTexts tests before writing the
    // translation.
    if (twoLabels) {
        m_targetLab = makeLabel(textColor, this);
        layout->addWidget(m_targetLab);
    }
}

QLabel *TranslateCellBase::makeLabel(const QColor &textColor, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    // Plain text shows markup characters in a row's text as they are instead of reading them as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    // With no text interaction the label leaves mouse events unhandled, so they reach the cell.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    setTextColor(label, textColor);
    // A hidden label keeps its place in the row.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    return label;
}

// An invalid colour falls back to the default palette's WindowText.
void TranslateCellBase::setTextColor(QLabel *label, const QColor &color) {
    // A label inside a scroll area's viewport draws with the Text role, elsewhere with
    // WindowText: both carry the colour.
    const QColor c = color.isValid() ? color : QPalette().color(QPalette::WindowText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    label->setPalette(p);
}

void TranslateCellBase::setModel(const VQTranslationHistoryDetailsModel &model) {
    m_model = model;
    modelDidChange();
}

void TranslateCellBase::setTexts() {
    // Before the first setModel there is no row, and the labels keep what they show.
    if (!m_model)
        return;
    m_sourceLab->setText(m_model->sourceText);
    if (m_targetLab)
        m_targetLab->setText(m_model->resultText);
}

void TranslateCellBase::bgTap() {
    logPrint(QStringLiteral("111"));
}

void TranslateCellBase::mousePressEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseDown: %1").arg(metaObject()->className()));
    event->accept();
}

void TranslateCellBase::mouseReleaseEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("mouseUp: %1").arg(metaObject()->className()));
    event->accept();
}
