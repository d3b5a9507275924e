#include "home/HomeVC.h"

#include <QStackedWidget>
#include <QVBoxLayout>

HomeVC::HomeVC(QWidget *parent)
    : QWidget(parent)
    , m_content(new QStackedWidget(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    showSelectedPage();
}

void HomeVC::showSelectedPage() {
    m_content->setCurrentWidget(pageForIndex(selectIndex));
    m_shownIndex = selectIndex;
}

QWidget *HomeVC::currentPage() const {
    return m_shownIndex < 0 ? nullptr : m_content->currentWidget();
}

QWidget *HomeVC::pageForIndex(int index) {
    QWidget *&page = m_pages[index];
    if (!page) {
        page = new QWidget(m_content);
        page->setObjectName(QStringLiteral("homePage%1").arg(index));
        m_content->addWidget(page);
    }
    return page;
}
