/*
 * Shows a success notice whose panel grows to hold an optional saved path. setSavedPath breaks the
 * path into lines itself, as the label's own wrapping is off, and derives the panel height from
 * the result. layoutPanel stacks picture, message and path from the top and places the button from
 * the bottom.
 */
#include "uikit/CustomSuccessTipView.h"

#include <QTextLayout>

#include "uikit/ClickRecognizer.h"
#include "uikit/ViewStyle.h"

CustomSuccessTipView::CustomSuccessTipView(QWidget *parent)
    : HomeOverlayView(QSize(300, kBaseHeight), Qt::white, false, parent)
    , m_tipLab(addMessage(QStringLiteral("保存成功"), 15, ViewStyle::themeGreen()))
    , m_tip1Lab(addMessage(QString(), 15, Qt::black))
    , m_bgImg(addImage(QStringLiteral("success")))
    , m_sureBtn(addButton(QStringLiteral("确定"), ViewStyle::themeGreen())) {
    // Broken into lines by setSavedPath; each line starts at the same edge.
    m_tip1Lab->setWordWrap(false);
    m_tip1Lab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tip1Lab->hide();
    ClickRecognizer::attach(m_sureBtn, this, [this] { didTap1(); });
}

namespace {
// text broken into lines of at most width pixels in font: at spaces and after each "/" where
// one comes in time, anywhere else.
QString linesOf(const QString &text, const QFont &font, int width) {
    QString breakable = text;
    // A zero-width space after each slash gives the layout a place to break in a path without
    // spaces. It is taken out of each finished line, so the label's text holds none.
    breakable.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
    QTextLayout layout(breakable, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textLength is read, since it decides how much text the line
        // takes. The loop ends when createLine finds no text left.
        line.setLineWidth(width);
        lines << breakable.mid(line.textStart(), line.textLength()).remove(QChar(0x200b));
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}
} // namespace

void CustomSuccessTipView::setSavedPath(const QString &path) {
    m_tip1Lab->setVisible(!path.isEmpty());
    m_tip1Lab->setText(path.isEmpty() ? QString()
                                      : linesOf(QStringLiteral("路径：") + path, m_tip1Lab->font(), kPathWidth));
    // The size hint depends on the text set just above. A label 36 high adds 46 and gives a panel
    // of 246; an empty path brings it back to 200.
    const int extra = path.isEmpty() ? 0 : m_tip1Lab->sizeHint().height() + 10;
    setPanelSize(QSize(panelSize().width(), kBaseHeight + extra));
}

void CustomSuccessTipView::layoutPanel() {
    placeCentred(m_bgImg, 40, QSize(60, 60));
    placeMessage(m_tipLab, m_bgImg->geometry().bottom() + 1 + 5, panelSize().width() - 20, false);
    // isHidden reads the label's own flag; isVisible would also be false while the panel is not
    // yet on screen.
    if (!m_tip1Lab->isHidden())
        placeCentred(m_tip1Lab, m_tipLab->geometry().bottom() + 1 + 10, m_tip1Lab->sizeHint());
    placeCentred(m_sureBtn, panelSize().height() - 20 - 40, QSize(220, 40));
}
