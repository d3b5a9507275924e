#pragma once

#include <QList>
#include <QWidget>

#include "core/SecretListModel.h"

class QComboBox;
class QLabel;
struct FResult;

// The translation server nodes: which node the super-precision and the high-precision
// services use. A choice replaces the stored service entry of its kind.
class TranslateSettingVC : public QWidget {
    Q_OBJECT
public:
    explicit TranslateSettingVC(QWidget *parent = nullptr);

    void loadNodes();
    void handleNodes(const FResult &reply);
    // Refills the pop-up of kind 0 or 1 and selects the stored entry's node.
    void reloadNodeMenu(int kind);
    // The pop-ups' choices: store the node at the selected position.
    void toSelct() { choose(0); }
    void toSelct1() { choose(1); }

    QComboBox *deviceBtn() const { return m_deviceBtn; }
    QComboBox *device1Btn() const { return m_device1Btn; }
    const QList<SecretListModel> &dataArr() const { return m_dataArr; }
    const QList<SecretListModel> &data1Arr() const { return m_data1Arr; }

private:
    void choose(int kind);
    QComboBox *popUp(int kind) const { return kind == 0 ? m_deviceBtn : m_device1Btn; }
    const QList<SecretListModel> &nodes(int kind) const { return kind == 0 ? m_dataArr : m_data1Arr; }

    QList<SecretListModel> m_dataArr;
    QList<SecretListModel> m_data1Arr;
    QLabel *m_tip2Lab;
    QLabel *m_tip3Lab;
    QComboBox *m_deviceBtn;
    QComboBox *m_device1Btn;
    bool m_filling = false;
};
