/*
 * Shows one picture over the whole panel and saves it on a click. The two setters decide what is
 * saved: a record set through setRecordPicture goes to PictureSave::runForRecord, while a plain
 * picture goes to PictureSave::run. The outcome comes back through a callback, which may find the
 * viewer already gone.
 */
#include "picture/LookPictrueAlertView.h"

#include <QDir>
#include <QPointer>

#include "picture/PictureSave.h"
#include "platform/dispatch/MainQueue.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"

namespace {
constexpr int kSuccessDelayMs = 500;
}

LookPictrueAlertView::LookPictrueAlertView(QWidget *parent)
    : OverlayView(QSize(700, 500), {QColor(0, 0, 0, 51), 10, Qt::white, 10}, parent)
    , m_iconImg(new ImageView(bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close_b"), bgView())) {
    // Falls back to the second image name when the first one yields no picture.
    if (!m_closeImg->hasImage())
        m_closeImg->setImageName(QStringLiteral("close"));
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    ClickRecognizer::attach(m_iconImg, this, [this] { savePicture(); });
}

void LookPictrueAlertView::setPicture(const QImage &picture) {
    // Drops the record of the picture before; otherwise a click would save that record instead of
    // the picture now shown.
    m_record.reset();
    if (picture.isNull())
        m_iconImg->clearImage();
    else
        m_iconImg->setImage(picture);
}

void LookPictrueAlertView::setRecordPicture(const QImage &shown, const PictureHistoryModel &record,
                                            PictureHistoryPictures::Side side) {
    // Must come before m_record is set, because setPicture clears it.
    setPicture(shown);
    m_record = record;
    m_side = side;
}

void LookPictrueAlertView::didTap1() {
    detach();
}

void LookPictrueAlertView::savePicture() {
    // Nothing to save without a picture.
    if (m_iconImg->image().isNull())
        return;
    // The save and the delay below may both outlast the viewer; the guarded pointer turns null
    // when it is deleted, and the callbacks then do nothing.
    QPointer<LookPictrueAlertView> self(this);
    const auto saved = [self](const PictureSave::Outcome &o) {
        if (!self)
            return;
        if (!o.error.isEmpty()) {
            TipAlertView::shared().showTip(self, PictureSave::failureText(o.error), QStringLiteral("确定"));
            return;
        }
        // The path is copied into the closure because the outcome is only a reference for the
        // length of this callback. A failure, in contrast, is reported without the delay.
        mainQueue().after(kSuccessDelayMs, self, [self, path = o.path] {
            if (self)
                TipAlertView::shared().showSuccess(self, QStringLiteral("导出成功"), QStringLiteral("确定"),
                                                   QDir::toNativeSeparators(path));
        });
    };
    if (m_record)
        PictureSave::runForRecord(this, *m_record, m_side, saved);
    else
        PictureSave::run(this, QStringLiteral("picture"), m_iconImg->image(), saved);
}

void LookPictrueAlertView::layoutPanel() {
    m_iconImg->setGeometry(bgView()->rect());
    m_closeImg->setGeometry(bgView()->width() - 10 - 20, 10, 20, 20);
    // The picture covers the whole panel, so the close image must stay above it to be seen and
    // clicked.
    m_closeImg->raise();
}
