/*
 * Shows one history record as a row whose height follows its picture. setModel() sets the title,
 * clears the old picture and asks for a thumbnail; showPicture() turns the result into a display
 * size, a fixed row height and a new layout. The row may be given another record while a thumbnail
 * is still loading, so m_pictureLoad decides whether a result still belongs here.
 */
#include "picture/PictureTanslateHistroyCell.h"

#include "core/AppTheme.h"
#include "core/PictureHistoryPictures.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TextButton.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

// Shared by the title and the border of the delete button.
const QColor kRed(236, 39, 39);

CustomButton *makeLabelButton(QWidget *parent, const QString &title, const QColor &titleColor) {
    TextButton look;
    look.title = titleColor;
    look.radius = 10;
    look.fontSize = 14;
    return look.make(parent, title);
}

} // namespace

PictureTanslateHistroyCell::PictureTanslateHistroyCell(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_titleLab(ViewStyle::makeLabel(this, QString(), 14, color333333(), Qt::AlignLeft | Qt::AlignVCenter))
    , m_iconView(new ImageView(this))
    , m_lookLab(makeLabelButton(this, QStringLiteral("查看"), Qt::white))
    , m_delLab(makeLabelButton(this, QStringLiteral("删除"), kRed)) {
    ViewLayer::of(m_lookLab)->setBackgroundColor(ViewStyle::themeGreen());
    ViewLayer::of(m_delLab)->setBorderWidth(1);
    ViewLayer::of(m_delLab)->setBorderColor(kRed);
    ClickRecognizer::attach(m_lookLab, this, [this] { didTap(); });
    ClickRecognizer::attach(m_delLab, this, [this] { didTap1(); });
}

void PictureTanslateHistroyCell::setModel(const PictureHistoryModel &model) {
    m_model = model;
    m_titleLab->setText(model.title);
    // A reused row drops the previous record's picture at once and shrinks to the height of its
    // buttons until the new one arrives.
    showPicture(QImage());
    // Taken before the load so that the callback can carry it: if load 1 finishes after load 2 was
    // requested, 1 no longer matches and its picture is dropped.
    const int load = ++m_pictureLoad;
    // Kept small: the row shows it within 80 × 60. Nothing comes back once the cell is gone.
    PictureHistoryPictures::load(this, model, PictureHistoryPictures::Side::translated, QSize(160, 120),
                                 [this, load](const QImage &thumb) {
                                     if (load == m_pictureLoad)
                                         showPicture(thumb);
                                 });
}

void PictureTanslateHistroyCell::showPicture(const QImage &thumb) {
    if (thumb.isNull()) {
        m_iconView->clearImage();
        m_pictureSize = QSize();
    } else {
        m_iconView->setImage(thumb);
        // boundedTo() stops small pictures from being enlarged: 160 × 90 becomes 80 × 45, while 40
        // × 30 stays as it is.
        m_pictureSize = thumb.size().scaled(QSize(80, 60).boundedTo(thumb.size()), Qt::KeepAspectRatio);
    }
    // The height has to be set before the layout, which reads height(). A picture 45 high gives
    // 55; with none the invalid size counts as -1, so 9 is raised to 30.
    setFixedHeight(sizeHint().height());
    layoutSubviews();
}

QSize PictureTanslateHistroyCell::sizeHint() const {
    // The picture's height, capped at 60, plus 10; at least the buttons' height.
    return QSize(560, std::max(m_pictureSize.height() + 10, 30));
}

void PictureTanslateHistroyCell::layoutSubviews() {
    const int h = height();
    m_delLab->setGeometry(width() - 20 - 60, (h - 20) / 2, 60, 20);
    m_lookLab->setGeometry(m_delLab->x() - 10 - 60, (h - 20) / 2, 60, 20);
    const QSize pic = m_pictureSize.isValid() ? m_pictureSize : QSize(0, 0);
    m_iconView->setGeometry((width() - pic.width()) / 2, 10, pic.width(), std::max(0, h - 10));
    // The title starts at 20 and ends 10 before the picture. In a row 600 wide with a picture 80
    // wide, the picture is at 260 and the title is 230 wide.
    m_titleLab->setGeometry(20, 0, std::max(0, m_iconView->x() - 30), h);
}
