/*
 * Builds the export chooser, places it and reports the choice. Both items go through
 * didSelectItem, which present() sets to a function that first closes the chooser and then calls
 * the caller's handler, so the handler starts with the chooser already hidden. A chooser made
 * without present() reports the choice but stays open. The panel's place depends on the anchor,
 * which may vanish while the chooser is open.
 */
#include "historyui/SubtitleDetailAlertShareView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "uikit/ClickRecognizer.h"
#include "uikit/ViewStyle.h"

namespace {
QPushButton *choice(const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #333333; "
                                    "font-size: 15px; }"));
    return b;
}
} // namespace

SubtitleDetailAlertShareView::SubtitleDetailAlertShareView(QWidget *parent)
    : OverlayView(QSize(120, 100), {QColor::fromRgbF(0, 0, 0, 0.7f), 0, Qt::white}, parent)
    , m_titleLab(new QLabel(QStringLiteral("选择导出项目"), bgView()))
    , m_selectLab(choice(QStringLiteral("仅文本"), bgView()))
    , m_select1Lab(choice(QStringLiteral("仅音频"), bgView())) {
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [this] { bgTap(); });

    m_titleLab->setFont(ViewStyle::font(16));
    ViewStyle::setTextColor(m_titleLab, QColor::fromRgbF(0.4f, 0.4f, 0.4f));

    auto *layout = new QVBoxLayout(bgView());
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    layout->addWidget(m_titleLab, 0, Qt::AlignHCenter);
    layout->addWidget(m_selectLab, 0, Qt::AlignHCenter);
    layout->addWidget(m_select1Lab, 0, Qt::AlignHCenter);
    // Takes the spare height, so the title and the items stay together at the top.
    layout->addStretch(1);

    connect(m_selectLab, &QPushButton::clicked, this, &SubtitleDetailAlertShareView::didTap);
    connect(m_select1Lab, &QPushButton::clicked, this, &SubtitleDetailAlertShareView::didTap2);
}

SubtitleDetailAlertShareView *SubtitleDetailAlertShareView::present(QWidget *container, QWidget *anchor,
                                                                    std::function<void(int)> onChoice) {
    auto *chooser = new SubtitleDetailAlertShareView;
    // Set before attach(), so that the panel can be placed by its anchor from the start.
    chooser->m_anchor = anchor;
    QPointer<SubtitleDetailAlertShareView> guard = chooser;
    // This function is stored in the chooser it closes. didTap1() deletes the chooser later, not
    // at once, so onChoice is still there to be called.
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
    // At least the designed 120 × 100, and as large as the title and the two items need.
    const QSize size = bgView()->layout()->sizeHint().expandedTo(panelSize());
    // Without an anchor the panel ends 80 from the overlay's right edge, with its centre 50 above
    // the middle: in an 800 × 600 overlay a 120 × 100 panel starts at (600, 200).
    if (!m_anchor) {
        const int centreY = height() / 2 - 50;
        return QRect(QPoint(width() - 80 - size.width(), centreY - size.height() / 2), size);
    }
    // Inside the panel it was opened from, under that panel's share icon at its top right.
    const QRect over(mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0))), m_anchor->size());
    // QRect::right() is one less than left plus width, hence the + 1. For an anchor of 600 × 400
    // at (100, 50), a 120 × 100 chooser starts at x 700 - 10 - 120 = 570 and y 50 + 45 = 95.
    QRect r(QPoint(over.right() + 1 - kAnchorInset - size.width(), over.top() + kBelowShareIcon), size);
    r.moveLeft(std::max(r.left(), over.left()));
    // Moves the chooser up if it would pass the anchor's lower edge, but not above its top: in the
    // same anchor a height of 380 gives y 450 - 380 = 70, and a height of 450 gives y 50.
    r.moveTop(std::min(r.top(), std::max(over.top(), over.bottom() + 1 - size.height())));
    return r;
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
    // Hidden at once but deleted from the event loop, since the call can come from a click on one
    // of the chooser's own buttons.
    hide();
    deleteLater();
}
