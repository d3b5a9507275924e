#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <optional>

#include "account/VersionModel.h"

// The update alert laid over a page: the new version's description and "复制下载链接".
class VersionForceAlertView : public QWidget {
    Q_OBJECT
public:
    explicit VersionForceAlertView(QWidget *parent = nullptr);

    std::optional<VersionModel> model;
    void configure();

    QLabel *tipLab;
    QPushButton *sureBtn;
    QPushButton *closeImg;
};
