#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "core/NetLineList.h"

class CustomButtonView;
class ExclusiveSelectionGroup;
class NetLineProbe;

// The network-line list: one selectable tile per line with its measured response time.
// Creating it loads the line list at once; picking a tile switches the REST base address.
class NetChannelView : public QWidget {
    Q_OBJECT
public:
    explicit NetChannelView(QWidget *parent = nullptr);
    ~NetChannelView() override;

    const NetLineList &hostArrList() const { return m_lines; }
    const QList<CustomButtonView *> &deviceButtons() const { return m_buttons; }

    void loadLines();
    void handleLinesReply(const FResult &reply);
    void selectLine(int position);

Q_SIGNALS:
    // The tiles were rebuilt (after the list reply, and again with the measured times).
    void rowsBuilt();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildRows();
    void layoutRows();
    void measureLatency();
    void showLatency(const QList<std::optional<double>> &ms);

    QPointer<ExclusiveSelectionGroup> m_group;
    QList<CustomButtonView *> m_buttons;
    NetLineList m_lines;
    NetLineProbe *m_probe;
};
