/*
 * Lays out the playback bar as one row and turns a progress fraction into steps of the bar. It
 * decides nothing about playing: a click only goes out through onPalyClicked, and the owner then
 * sets the icon, the times and the bar. Whether it shows playing is read back from the icon's
 * imageName property, so no separate flag has to be kept in step.
 */
#include "historyui/PalyView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "historyui/ImageButton.h"

namespace {
// A fraction of 0.5 becomes step 500.
constexpr int kSteps = 1000;

QLabel *timeLabel(QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("0:00"), parent);
    QFont f = label->font();
    f.setPixelSize(16);
    label->setFont(f);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}
} // namespace

PalyView::PalyView(QWidget *parent)
    : QWidget(parent)
    , m_palyImg(ImageButton::make(QStringLiteral("paly"), QSize(30, 30), this))
    , m_timeLab(timeLabel(this))
    , m_progressView(new QProgressBar(this))
    , m_timeAllLab(timeLabel(this)) {
    m_progressView->setRange(0, kSteps);
    m_progressView->setValue(0);
    m_progressView->setTextVisible(false);
    m_progressView->setFixedHeight(10);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(10);
    layout->addWidget(m_palyImg, 0, Qt::AlignVCenter);
    layout->addWidget(m_timeLab, 0, Qt::AlignVCenter);
    // Only the bar has a stretch factor, so it takes the width that the icon and the two times
    // leave.
    layout->addWidget(m_progressView, 1, Qt::AlignVCenter);
    layout->addWidget(m_timeAllLab, 0, Qt::AlignVCenter);

    connect(m_palyImg, &QPushButton::clicked, this, [this] {
        if (onPalyClicked)
            onPalyClicked();
    });
}

void PalyView::showPlaying(bool playing) {
    ImageButton::setImage(m_palyImg, playing ? QStringLiteral("pasue") : QStringLiteral("paly"));
}

bool PalyView::showsPlaying() const {
    return m_palyImg->property("imageName").toString() == QLatin1String("pasue");
}

void PalyView::setProgress(double fraction) {
    // The fraction is clamped first, so 1.2 fills the bar. The cast drops what is left of a step:
    // 0.1234 becomes 123, and progress() then gives 0.123.
    m_progressView->setValue(int(qBound(0.0, fraction, 1.0) * kSteps));
}

double PalyView::progress() const {
    return double(m_progressView->value()) / kSteps;
}
