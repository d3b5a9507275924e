#pragma once

#include <QImage>

#include <optional>

#include "core/LanguageListModel.h"

class QWidget;

// What the home screen needs of the picture card it lays over itself: the four parts it
// attaches its actions to, the white card its tips go into, the chosen picture and the two
// chosen languages. The picture card implements it.
class PictureCardPanel {
public:
    virtual ~PictureCardPanel() = default;

    virtual QWidget *historyControl() const = 0; // "历史记录"
    virtual QWidget *uploadControl() const = 0;  // "上传图片"
    virtual QWidget *startControl() const = 0;   // "开始翻译"
    virtual QWidget *pictureControl() const = 0; // the chosen picture
    virtual QWidget *cardView() const = 0;

    virtual QImage chosenPicture() const = 0;
    // The chosen file's bytes as they were (kept with a translation), empty when none was read.
    virtual QByteArray chosenFile() const = 0;
    virtual void setChosenPicture(const QImage &picture, const QByteArray &file = {}) = 0;

    // None until the lists are loaded.
    virtual std::optional<LanguageListModel> sourceLanguage() const = 0;
    virtual std::optional<LanguageListModel> targetLanguage() const = 0;
};
