/*
 * Fills two pop-ups with translation nodes, one per kind (0 and 1), and stores the user's choice
 * in the defaults. The constructor lays out the page and requests the node list; a successful
 * reply fills both lists, and each pop-up is then rebuilt from its own. An item's position in a
 * pop-up is also its index in that list, so both must change together.
 */
#include "settings/TranslateSettingVC.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "core/AppTheme.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "settings/TranslateNodeRules.h"
#include "uikit/ImageView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {

QComboBox *makePopUp(QWidget *parent) {
    auto *popUp = new QComboBox(parent);
    popUp->setFont(ViewStyle::font(15));
    popUp->setStyleSheet(QStringLiteral("QComboBox { color: black; border: 1px solid #DDDDDD; border-radius: 5px; "
                                        "padding-left: 8px; background: white; }"
                                        "QComboBox::drop-down { border: none; width: 24px; }"
                                        "QComboBox::down-arrow { image: none; }"));
    return popUp;
}

// The arrow drawn over the right end of a pop-up.
void addArrow(QComboBox *popUp) {
    // Created after the pop-up as its sibling, the arrow lies above it; clicks pass through to the
    // pop-up.
    auto *arrow = new ImageView(QStringLiteral("down"), popUp->parentWidget());
    ViewLayer::of(arrow)->setBackgroundColor(Qt::white);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect r = popUp->geometry();
    // The pop-up needs its final geometry first. For (40, 74, 220, 40), right() is 259 and the
    // centre's y is 93, so the arrow lands at (236, 86) and ends 4 short of the right edge.
    arrow->setGeometry(r.right() + 1 - 20 - 4, r.center().y() - 7, 20, 15);
}

} // namespace

TranslateSettingVC::TranslateSettingVC(QWidget *parent)
    : QWidget(parent)
    , m_tip2Lab(ViewStyle::makeLabel(this, QStringLiteral("超精翻译服务器位置"), 18, rgbColor(51, 51, 51),
                                     Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_tip3Lab(ViewStyle::makeLabel(this, QStringLiteral("高精翻译服务器位置"), 18, rgbColor(51, 51, 51),
                                     Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_deviceBtn(makePopUp(this))
    , m_device1Btn(makePopUp(this)) {
    resize(600, 500);
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    m_tip2Lab->setFont(ViewStyle::font(18, QFont::Black));
    m_tip3Lab->setFont(ViewStyle::font(18, QFont::Black));
    m_tip2Lab->setGeometry(40, 40, 300, 24);
    m_deviceBtn->setGeometry(40, 74, 220, 40);
    m_tip3Lab->setGeometry(40, 134, 300, 24);
    m_device1Btn->setGeometry(40, 168, 220, 40);
    addArrow(m_deviceBtn);
    addArrow(m_device1Btn);
    connect(m_deviceBtn, &QComboBox::activated, this, [this] { toSelct(); });
    connect(m_device1Btn, &QComboBox::activated, this, [this] { toSelct1(); });
    loadNodes();
}

void TranslateSettingVC::loadNodes() {
    // The reply may arrive after the page is destroyed; the pointer is then null and the reply is
    // dropped.
    QPointer<TranslateSettingVC> self = this;
    FNetworkTool::shared().request(QStringLiteral("/api/SecretKey/GetList"), HttpMethod::GET, {},
                                   [self](const FResult &reply) {
                                       if (self)
                                           self->handleNodes(reply);
                                   });
}

void TranslateSettingVC::handleNodes(const FResult &reply) {
    // A failed reply leaves both lists and menus as they were, kind 1 included, although its nodes
    // do not come from the reply.
    if (!reply.isSuccess())
        return;
    m_dataArr = TranslateNodeRules::superNodes(SecretListModel::listFromReply(reply.result()));
    reloadNodeMenu(0);
    m_data1Arr = TranslateNodeRules::generalNodes();
    reloadNodeMenu(1);
}

void TranslateSettingVC::reloadNodeMenu(int kind) {
    QComboBox *menu = popUp(kind);
    m_filling = true;
    menu->clear();
    for (const SecretListModel &node : nodes(kind))
        menu->addItem(TranslateNodeRules::menuTitle(node));
    const QList<SecretListModel> stored = Defaults::value(SecretListModel::listKey());
    // If the stored title is not in the menu, findText() gives -1, which clears the selection;
    // choose() ignores that position.
    if (TranslateNodeRules::storedIndex(stored, kind) >= 0)
        menu->setCurrentIndex(menu->findText(TranslateNodeRules::selectedTitle(stored, kind), Qt::MatchExactly));
    m_filling = false;
}

void TranslateSettingVC::choose(int kind) {
    const int position = popUp(kind)->currentIndex();
    if (m_filling || position < 0 || position >= nodes(kind).size())
        return;
    // Read again right before writing, so the node goes into the current list and not an older
    // copy.
    const QList<SecretListModel> stored = Defaults::value(SecretListModel::listKey());
    Defaults::set(SecretListModel::listKey(), TranslateNodeRules::replaceNode(stored, nodes(kind).at(position), kind));
}
