#include "uikit/TipAlertView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {
// Keeps the overlay the size of its host.
class FollowParent : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize) {
            auto *tip = static_cast<QWidget *>(parent());
            if (tip->parentWidget() == watched)
                tip->setGeometry(tip->parentWidget()->rect());
        }
        return false;
    }
};
} // namespace

TipAlertView &TipAlertView::shared() {
    static TipAlertView t;
    return t;
}

void TipAlertView::ensureView() {
    if (m_tip)
        return;
    m_tip = new QWidget;
    m_tip->setAttribute(Qt::WA_StyledBackground, true);
    m_tip->setObjectName(QStringLiteral("tipAlert"));
    m_tip->setStyleSheet(QStringLiteral("#tipAlert { background: rgba(0, 0, 0, 51); }"
                                        "#tipPanel { background: white; border-radius: 10px; }"));
    auto *outer = new QVBoxLayout(m_tip);
    auto *panel = new QWidget(m_tip);
    panel->setObjectName(QStringLiteral("tipPanel"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setFixedSize(300, 160);
    outer->addWidget(panel, 0, Qt::AlignCenter);
    auto *inner = new QVBoxLayout(panel);
    m_label = new QLabel(panel);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_button = new QPushButton(panel);
    inner->addWidget(m_label, 1);
    inner->addWidget(m_button, 0, Qt::AlignHCenter);
    QObject::connect(m_button, &QPushButton::clicked, m_tip, [tip = m_tip] {
        tip->hide();
        tip->setParent(nullptr);
    });
}

void TipAlertView::showTip(QWidget *view, const QString &message, const QString &buttonTitle) {
    if (!view)
        return;
    ensureView();
    QWidget *host = view->parentWidget() ? view->parentWidget() : view;
    m_label->setText(message);
    m_button->setText(buttonTitle);
    if (m_tip->parentWidget() != host) {
        m_tip->setParent(host);
        host->installEventFilter(new FollowParent(m_tip));
    }
    m_tip->setGeometry(host->rect());
    m_tip->show();
    m_tip->raise();
}
