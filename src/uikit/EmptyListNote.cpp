#include "uikit/EmptyListNote.h"

#include <QAbstractScrollArea>
#include <QEvent>

#include "uikit/ViewStyle.h"

const QString EmptyListNote::kText = QStringLiteral("暂无记录");

EmptyListNote::EmptyListNote(QAbstractScrollArea *list)
    : QLabel(list)
    , m_list(list) {
    setObjectName(QStringLiteral("emptyListNote"));
    setText(kText);
    setTextFormat(Qt::PlainText);
    setFont(ViewStyle::font(14));
    setAlignment(Qt::AlignCenter);
    ViewStyle::setTextColor(this, QColor(0x66, 0x66, 0x66));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The viewport's own resize comes after the list's: the note follows that one.
    list->viewport()->installEventFilter(this);
    follow();
    hide();
}

void EmptyListNote::setListEmpty(bool empty) {
    setVisible(empty);
    if (empty) {
        follow();
        raise();
    }
}

void EmptyListNote::follow() {
    // The visible area of the list, less its scroll bars.
    setGeometry(m_list->viewport()->geometry());
}

bool EmptyListNote::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        follow();
    return QLabel::eventFilter(watched, event);
}
