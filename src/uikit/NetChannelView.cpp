/*
 * Fetches the network lines, shows a tile for each, then measures the hosts' response times and
 * shows the tiles again with the results. A reply passes through handleLinesReply(), which builds
 * and places the tiles and starts the probe; the probe's answer ends in showLatency(). The
 * callbacks hold the view through a QPointer, so it may be destroyed while a request or probe is
 * still running.
 */
#include "uikit/NetChannelView.h"

#include <QPointer>

#include "core/NetLineProbe.h"
#include "uikit/CustomButtonView.h"
#include "uikit/ExclusiveSelectionGroup.h"

NetChannelView::NetChannelView(QWidget *parent)
    : QWidget(parent)
    , m_probe(new NetLineProbe(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // With no list address the reply is handled within this call, so rowsBuilt() is emitted before
    // a caller can connect to it.
    loadLines();
}

NetChannelView::~NetChannelView() = default;

void NetChannelView::loadLines() {
    QPointer<NetChannelView> self(this);
    const QString address = NetLineList::listAddress();
    if (address.isEmpty()) {
        // No static-file endpoint configured: as if the list could not be fetched.
        FResult none;
        none.message = QStringLiteral("网络连接失败");
        handleLinesReply(none);
        return;
    }
    FNetworkTool::shared().request(address, HttpMethod::GET, {}, [self](const FResult &r) {
        if (self)
            self->handleLinesReply(r);
    });
}

void NetChannelView::handleLinesReply(const FResult &reply) {
    m_lines.applyReply(reply);
    buildRows();
    layoutRows();
    measureLatency();
}

void NetChannelView::buildRows() {
    if (m_group) {
        m_group->removeAll();
        delete m_group;
    }
    m_buttons.clear();
    m_group = new ExclusiveSelectionGroup(m_lines.selectedPosition(), this);
    for (const NetLine &line : m_lines.lines()) {
        m_buttons.append(new CustomButtonView(line.name(), line.speed,
                                              line.color.isValid() ? line.color : QColor(Qt::black),
                                              QStringLiteral("ai_select"), this));
    }
    m_group->setViews(m_buttons);
    QPointer<NetChannelView> self(this);
    m_group->seletIndexTapAction = [self](int i) {
        if (self)
            self->selectLine(i);
    };
    // Children added to a parent that is already visible stay hidden until they are shown.
    for (CustomButtonView *b : std::as_const(m_buttons))
        b->show();
    Q_EMIT rowsBuilt();
}

void NetChannelView::layoutRows() {
    if (m_buttons.isEmpty())
        return;
    // Three tiles with two gaps of 16 fill the width: at 332 each is 100 wide, at x 0, 116 and
    // 232. The lower bound keeps the width from going negative in a view narrower than 32.
    const int w = std::max(0, (width() - 32) / 3);
    const int h = height();
    int x = 0;
    for (CustomButtonView *b : std::as_const(m_buttons)) {
        b->setGeometry(x, 0, w, h);
        x += w + 16;
    }
}

void NetChannelView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Tiles follow the view's size, so a list that arrived before the first layout is usable.
    layoutRows();
}

void NetChannelView::measureLatency() {
    QStringList hosts;
    for (const NetLine &line : m_lines.lines())
        hosts << line.host();
    if (hosts.isEmpty())
        return;
    QPointer<NetChannelView> self(this);
    m_probe->probe(hosts, [self](QList<std::optional<double>> ms) {
        if (self)
            self->showLatency(ms);
    });
}

// Builds the tiles anew, since they take speed and colour only when constructed. It does not
// measure again, which would loop.
void NetChannelView::showLatency(const QList<std::optional<double>> &ms) {
    m_lines.applyLatencies(ms);
    buildRows();
    layoutRows();
}

void NetChannelView::selectLine(int position) {
    m_lines.select(position);
}
