#pragma once

#include <QHash>
#include <QWidget>

class QStackedWidget;

// The home screen of a signed-in user: the sidebar's pages in one content area.
class HomeVC : public QWidget {
    Q_OBJECT
public:
    explicit HomeVC(QWidget *parent = nullptr);

    // The sidebar index whose page is shown; 1 is the account page.
    int selectIndex = 0;

    // Shows the page for selectIndex, creating it on first use.
    void showSelectedPage();

    // The page shown now (nullptr before the first showSelectedPage).
    QWidget *currentPage() const;
    int shownIndex() const { return m_shownIndex; }

private:
    QWidget *pageForIndex(int index);

    QStackedWidget *m_content;
    QHash<int, QWidget *> m_pages;
    int m_shownIndex = -1;
};
