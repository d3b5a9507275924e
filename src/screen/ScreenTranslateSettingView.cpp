/*
 * Shows the hot-key dialog and carries a choice from its two pop-ups to the running application.
 * Saving and restoring the default both write through HotKeyChoice first, and applyStoredHotKey()
 * then has the application install what is stored, so that order must be kept. The pop-ups are
 * filled from the same store, after a delay. Delayed blocks and click handlers hold a QPointer and
 * do nothing once the dialog is gone.
 */
#include "screen/ScreenTranslateSettingView.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include "platform/log/LogPrint.h"
#include "uikit/PageHooks.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/notify/NotificationCenter.h"
#include "screen/HotKeyChoice.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

namespace {
QLabel *greyLabel(const QString &text, int pixelSize, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(51,51,51); background: transparent;"));
    return l;
}

QComboBox *popUp(QWidget *parent) {
    auto *b = new QComboBox(parent);
    QFont f = b->font();
    f.setPixelSize(15);
    b->setFont(f);
    b->setStyleSheet(
        QStringLiteral("QComboBox { color: black; background: white; border: 1px solid rgba(0,0,0,40);"
                       " border-radius: 5px; padding-left: 10px; }"));
    return b;
}

// The style sheet has no selector and so reaches the child label as well; the label therefore gets
// its own sheet, whose "border: none" keeps the button's outline from being drawn around the title
// too. WA_StyledBackground lets a plain widget paint a style-sheet background.
void styleButton(CustomButton *b, const QString &title, const QString &style, const QColor &titleColour) {
    b->setAttribute(Qt::WA_StyledBackground);
    b->setStyleSheet(style);
    b->iconImg()->hide();
    b->titleLab()->setText(title);
    QFont f = b->titleLab()->font();
    f.setPixelSize(12);
    b->titleLab()->setFont(f);
    b->titleLab()->setAlignment(Qt::AlignCenter);
    b->titleLab()->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(titleColour.name()));
}
} // namespace

// The panel is the parent of most controls, so m_bgView must stay declared before them.
// m_errorView belongs to the dialog itself, which lets it lie over the panel. Both pop-ups start
// empty: reloadHotKeyChoices() has to run before there is a choice to save.
ScreenTranslateSettingView::ScreenTranslateSettingView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgView(new ClickSwallowingView(this))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(greyLabel(QStringLiteral("快捷键设置"), 15, m_bgView))
    , m_tipLab(greyLabel(QStringLiteral("选中区域快捷键"), 15, m_bgView))
    , m_leftBtn(popUp(m_bgView))
    , m_tip2Lab(greyLabel(QStringLiteral("+"), 30, m_bgView))
    , m_rightBtn(popUp(m_bgView))
    , m_morenwBtn(new CustomButton(m_bgView))
    , m_savetBtn(new CustomButton(m_bgView))
    , m_errorView(new QLabel(QStringLiteral("设置成功"), this)) {
    m_bgView->setAttribute(Qt::WA_StyledBackground);
    m_bgView->setStyleSheet(QStringLiteral("background: white; border-radius: 15px;"));
    styleButton(m_savetBtn, QStringLiteral("保存修改"),
                QStringLiteral("background: rgb(15,227,189); border-radius: 15px;"), Qt::white);
    styleButton(m_morenwBtn, QStringLiteral("恢复默认"),
                QStringLiteral("background: white; border: 1px solid rgba(0,0,0,26); border-radius: 15px;"),
                QColor(102, 102, 102));
    m_errorView->setAlignment(Qt::AlignCenter);
    m_errorView->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0,0,0,200); border-radius: 10px;"));
    QFont f = m_errorView->font();
    f.setPixelSize(16);
    m_errorView->setFont(f);
    m_errorView->hide();

    QPointer<ScreenTranslateSettingView> self(this);
    // Closing hides the dialog and takes it from its parent but does not delete it, so blocks
    // still waiting in the queue find it alive.
    const auto close = [self] {
        if (self) {
            self->hide();
            self->setParent(nullptr);
        }
    };
    ClickRecognizer::attach(m_closeImg, this, close);
    // A click on the dimmed area beside the panel closes the dialog like the close image does.
    ClickRecognizer::attach(this, this, close);
    ClickRecognizer::attach(m_savetBtn, this, [self] {
        if (self)
            self->saveHotKey();
    });
    ClickRecognizer::attach(m_morenwBtn, this, [self] {
        if (self)
            self->resetHotKey();
    });
}

void ScreenTranslateSettingView::layoutSubviews() {
    // Only the panel and the confirmation box are placed in dialog coordinates; the rest is
    // relative to the 450 by 200 panel. In an 800 by 600 dialog the panel starts at (175, 200).
    const QRect panel((width() - 450) / 2, (height() - 200) / 2, 450, 200);
    m_bgView->setGeometry(panel);
    m_closeImg->setGeometry(450 - 10 - 20, 10, 20, 20);
    m_tip1Lab->adjustSize();
    m_tip1Lab->move(20, 10);
    m_tipLab->adjustSize();
    const int rowCentre = 100 - 10;
    m_tipLab->move(20, rowCentre - m_tipLab->height() / 2);
    // QRect::right() is the last pixel inside, hence the + 1 before the gap: a label 105 wide at x
    // 20 has right() 124, so the pop-up starts at 155. The row grows with the label's text width.
    m_leftBtn->setGeometry(m_tipLab->geometry().right() + 1 + 30, rowCentre - 17, 100, 35);
    m_tip2Lab->adjustSize();
    m_tip2Lab->move(m_leftBtn->geometry().right() + 1 + 20, rowCentre - m_tip2Lab->height() / 2);
    m_rightBtn->setGeometry(m_tip2Lab->geometry().right() + 1 + 20, rowCentre - 17, 90, 35);
    m_savetBtn->setGeometry(450 - 20 - 120, 200 - 20 - 30, 120, 30);
    // Placed leftwards from the save button: that one starts at x 310, so this one starts at 190.
    m_morenwBtn->setGeometry(m_savetBtn->x() - 20 - 100, m_savetBtn->y(), 100, 30);
    m_errorView->setGeometry(confirmationFrame());
}

// Shared by the layout and showConfirmation(), so the box sits in the same place however it is
// shown; at 800 by 600 it starts at (320, 272).
QRect ScreenTranslateSettingView::confirmationFrame() const {
    return {(width() - 160) / 2, (height() - 56) / 2, 160, 56};
}

void ScreenTranslateSettingView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Black at 178 of 255, about 70 percent, so what lies behind stays faintly visible.
    p.setBrush(QColor(0, 0, 0, 178));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

void ScreenTranslateSettingView::fillChoices() {
    // Each modifier shows as the keyboard labels it and is stored under its setting name.
    m_leftBtn->clear();
    for (const QString &modifier : HotKeyChoice::modifiers())
        m_leftBtn->addItem(HotKeyChoice::modifierLabel(modifier), modifier);
    // The lookup goes by the stored name, not by the visible label; findData() gives -1 for an
    // unknown name, which leaves nothing selected.
    m_leftBtn->setCurrentIndex(m_leftBtn->findData(HotKeyChoice::modifierToSelect(HotKeyChoice::storedModifier())));
    // Cleared first because this runs again after a reset and would otherwise list each letter
    // twice.
    m_rightBtn->clear();
    m_rightBtn->addItems(HotKeyChoice::letters());
    m_rightBtn->setCurrentText(HotKeyChoice::letterToSelect(HotKeyChoice::storedLetter()));
}

void ScreenTranslateSettingView::reloadHotKeyChoices() {
    QPointer<ScreenTranslateSettingView> self(this);
    mainQueue().after(250, this, [self] {
        if (self)
            self->fillChoices();
    });
}

bool ScreenTranslateSettingView::applyStoredHotKey() {
    const auto &install = PageHooks::shared().installScreenTranslateHotKey;
    if (!install)
        return false;
    install();
    // Posted after the install, so observers react when the new hot key has already been
    // requested.
    NotificationCenter::defaultCenter().post(QStringLiteral("changScreenTranslateSetting"));
    return true;
}

void ScreenTranslateSettingView::showConfirmation() {
    // Placed again here so that it does not depend on a layout pass having run; raise() then
    // brings it above the panel.
    m_errorView->setGeometry(confirmationFrame());
    m_errorView->show();
    m_errorView->raise();
    QPointer<ScreenTranslateSettingView> self(this);
    mainQueue().after(1500, this, [self] {
        if (self)
            self->m_errorView->hide();
    });
}

void ScreenTranslateSettingView::saveHotKey() {
    // The item data holds the setting name that HotKeyChoice stores; the visible text is only the
    // keyboard's label.
    const QString modifier = m_leftBtn->currentData().toString();
    logPrint(QStringLiteral("快捷键：%1 + %2").arg(modifier, m_rightBtn->currentText()));
    HotKeyChoice::store(modifier, m_rightBtn->currentText());
    // Without an installer the choice stays stored, but no confirmation appears.
    if (applyStoredHotKey())
        showConfirmation();
}

void ScreenTranslateSettingView::resetHotKey() {
    HotKeyChoice::store(QStringLiteral("command"), QStringLiteral("T"));
    if (!applyStoredHotKey())
        return;
    // The pop-ups still show the former choice here; refilling them from the store brings up the
    // default just written.
    reloadHotKeyChoices();
    showConfirmation();
}
