#pragma once

#include <QWidget>

// The settings page, the content of the settings window.
class SettingMainVC : public QWidget {
    Q_OBJECT
public:
    explicit SettingMainVC(QWidget *parent = nullptr);
};
