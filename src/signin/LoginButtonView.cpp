/*
 * Lays a borderless combo box over a white card and can fill it with the calling codes.
 */
#include "signin/LoginButtonView.h"

#include "core/AreaCodes.h"
#include "uikit/ViewStyle.h"

LoginButtonView::LoginButtonView(QWidget *parent)
    : SignInView(parent)
    , bgView(card(this))
    , tipLab(ViewStyle::makeLabel(this, QStringLiteral(" "), 15, Qt::black, Qt::AlignCenter, false))
    , selectBtn(new QComboBox(this)) {
    QFont f = selectBtn->font();
    f.setPixelSize(15);
    selectBtn->setFont(f);
    selectBtn->setStyleSheet(QStringLiteral(
        "QComboBox { border: 0px solid white; border-radius: 5px; color: black; text-align: left; }"));
}

void LoginButtonView::layoutSubviews() {
    bgView->setGeometry(rect());
    // The caption has no width; the pop-up starts 3 inside the card and fills the rest of it.
    tipLab->setGeometry(0, (height() - tipLab->sizeHint().height()) / 2, 0, tipLab->sizeHint().height());
    selectBtn->setGeometry(3, 0, width() - 3, height());
}

// Meant to be called once per chooser, since a second call would append the whole list again.
void LoginButtonView::fillWithCountries() {
    selectBtn->addItems(areaCodeTitles());
    const auto list = areaCodeList();
    for (int i = 0; i < list.size(); ++i) {
        // The position in the list serves as the index in the combo box, so titles and list must
        // run in the same order. Without a match the selection stays as it was.
        if (list[i].value(QStringLiteral("code")) == QLatin1String("86")) {
            selectBtn->setCurrentIndex(i);
            break;
        }
    }
}
