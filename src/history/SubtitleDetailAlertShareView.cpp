/*
 * Shows a small panel with a heading and two buttons for choosing what to export. A click goes
 * through didTap() or didTap2() to didSelectItem with 1 for text or 2 for audio. When the view
 * comes from present(), that callback first dismisses it and then passes the number on to the
 * caller.
 */
#include "history/SubtitleDetailAlertShareView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton *choice(const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    // Clicking a choice leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #333333; "
                                    "font-size: 15px; }"));
    return b;
}
} // namespace

SubtitleDetailAlertShareView::SubtitleDetailAlertShareView(QWidget *parent)
    : HistoryOverlay(0.7, Qt::white, parent)
    , m_titleLab(new QLabel(QStringLiteral("选择导出项目"), panel()))
    , m_selectLab(choice(QStringLiteral("仅文本"), panel()))
    , m_select1Lab(choice(QStringLiteral("仅音频"), panel())) {
    QFont f = m_titleLab->font();
    f.setPixelSize(16);
    m_titleLab->setFont(f);
    QPalette p = m_titleLab->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    m_titleLab->setPalette(p);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(0, 15, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_titleLab, 0, Qt::AlignHCenter);
    layout->addWidget(m_selectLab, 0, Qt::AlignHCenter);
    layout->addWidget(m_select1Lab, 0, Qt::AlignHCenter);
    // Takes up the spare height below the buttons, keeping the three rows together at the top.
    layout->addStretch(1);

    connect(m_selectLab, &QPushButton::clicked, this, &SubtitleDetailAlertShareView::didTap);
    connect(m_select1Lab, &QPushButton::clicked, this, &SubtitleDetailAlertShareView::didTap2);
}

// The view deletes itself after a choice, so a caller that keeps the returned pointer should hold
// it in a QPointer.
SubtitleDetailAlertShareView *SubtitleDetailAlertShareView::present(QWidget *container,
                                                                    std::function<void(int)> onChoice) {
    auto *chooser = new SubtitleDetailAlertShareView;
    QPointer<SubtitleDetailAlertShareView> guard = chooser;
    // The callback is stored in the chooser it refers to, so it holds a guarded pointer and skips
    // the dismissal if the view is already gone. Dismissing comes first, so whatever onChoice
    // opens does not appear beneath the chooser.
    chooser->didSelectItem = [guard, onChoice = std::move(onChoice)](int choice) {
        if (guard)
            guard->didTap1();
        if (onChoice)
            onChoice(choice);
    };
    chooser->attach(container);
    return chooser;
}

QRect SubtitleDetailAlertShareView::panelGeometry() const {
    const QSize size(120, 100);
    const int centreY = height() / 2 - 50;
    // Leaves 80 pixels to the right and centres the panel 50 above the middle. In a 400 by 600
    // view, x is 400 - 80 - 120 = 200, centreY is 250 and the top is 200.
    return QRect(QPoint(width() - 80 - size.width(), centreY - size.height() / 2), size);
}

void SubtitleDetailAlertShareView::didTap() {
    if (didSelectItem)
        didSelectItem(1);
}

void SubtitleDetailAlertShareView::didTap2() {
    if (didSelectItem)
        didSelectItem(2);
}

void SubtitleDetailAlertShareView::didTap1() {
    hide();
    // Deletion waits for the event loop because this runs inside the button's click signal and
    // inside the callback stored in this object; deleting at once would destroy both while they
    // execute.
    deleteLater();
}
