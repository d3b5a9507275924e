#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "historyui/SubtitleDetailAlertView.h"
#include "history/VQHistoryListModel.h"

class QWidget;
class SubtitleExportView;

// What follows a click on a session row of the pages that list sessions in a
// SubtitleExportView: the session detail dialog over the page's container, from its share icon
// the export chooser, and then the chosen export of the session the table shows at that row
// when the choice is made. Tips of the exports go to the page. A child of the page.
class SessionDetailFlow : public QObject {
    Q_OBJECT
public:
    // container gives the view the dialog and the chooser are laid over (nullptr: nothing
    // opens); textExported is the success message of the text export.
    SessionDetailFlow(QWidget *page, SubtitleExportView *table, QString textExported,
                      std::function<QWidget *()> container);

    void showDetail(int row);
    void showExportChooser(int row);
    void exportText(const VQHistoryListModel &session);
    void exportRecording(const VQHistoryListModel &session);

private:
    QWidget *m_page;
    SubtitleExportView *m_table;
    QString m_textExported;
    std::function<QWidget *()> m_container;
    // The dialog opened last: the chooser opens inside it.
    QPointer<SubtitleDetailAlertView> m_detail;
};
