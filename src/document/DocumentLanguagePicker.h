#pragma once

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"

// The two language pop-ups of document translation (the panel's and the window page's): the
// lists come from the backend (type 5), the choices are remembered under "leftWdModel" and
// "rightWdModel", and the swap works on the remembered choices.
class DocumentLanguagePicker : public QObject {
    Q_OBJECT
public:
    DocumentLanguagePicker(QComboBox *sourceBtn, QComboBox *targetBtn, const QString &sourceDefault,
                           QObject *parent = nullptr);

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    // GET /api/language/getlist {"type": 5, "isOriginal": 1 or 2}.
    void loadLanguageList(int isOriginal);
    void handleLanguageList(const FResult &result, int isOriginal);
    void loadSourceLanguages();
    void loadTargetLanguages();
    void toSelct(int index);
    void toSelct1(int index);
    void changeClick();

private:
    QPointer<QComboBox> m_sourceBtn;
    QPointer<QComboBox> m_targetBtn;
    QString m_sourceDefault;
};
