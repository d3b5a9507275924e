/*
 * Keeps three things in step for each side: the downloaded list, the pop-up filled from it, and
 * the chosen model. A reply replaces the list and refills the pop-up, which then selects the
 * stored or default language; a user's pick or a swap updates the model and stores it. Items are
 * addressed by position, so a pop-up and its list must keep the same order.
 */
#include "document/DocumentLanguagePicker.h"

#include <QJsonArray>

#include "core/Defaults.h"
#include "platform/log/LogPrint.h"
#include "document/DocumentLanguageChoice.h"
#include "uikit/DocTranslateTopView.h"

namespace {

using Side = DocumentLanguageChoice::Side;

// Without a matching title the pop-up is filled but the model keeps its earlier value. A default
// selected here is not stored.
void fillSide(QComboBox *popUp, const QList<LanguageListModel> &languages, Side side,
              const QString &defaultTitle, std::optional<LanguageListModel> &model) {
    if (!popUp)
        return;
    DocTranslateTopView::fill(popUp, languages);
    const auto selection = DocumentLanguageChoice::initial(
        side, languages, Defaults::get(DocumentLanguageChoice::key(side)), defaultTitle);
    if (selection.index < 0)
        return;
    // Silences currentIndexChanged while the code, not the user, makes the selection.
    const QSignalBlocker block(popUp);
    popUp->setCurrentIndex(selection.index);
    if (selection.setsModel)
        model = languages.at(selection.index);
}

} // namespace

DocumentLanguagePicker::DocumentLanguagePicker(QComboBox *sourceBtn, QComboBox *targetBtn,
                                               const QString &sourceDefault, QObject *parent)
    : QObject(parent)
    , m_sourceBtn(sourceBtn)
    , m_targetBtn(targetBtn)
    , m_sourceDefault(sourceDefault) {
    // activated is emitted only for a user's choice, so setCurrentIndex() elsewhere does not come
    // back here and store anything.
    connect(sourceBtn, &QComboBox::activated, this, &DocumentLanguagePicker::toSelct);
    connect(targetBtn, &QComboBox::activated, this, &DocumentLanguagePicker::toSelct1);
}

void DocumentLanguagePicker::loadLanguageList(int isOriginal) {
    // The reply may arrive after the picker is gone; it is then dropped.
    QPointer<DocumentLanguagePicker> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/language/getlist"), HttpMethod::GET,
                                   {{QStringLiteral("type"), 5}, {QStringLiteral("isOriginal"), isOriginal}},
                                   [self, isOriginal](const FResult &r) {
                                       if (self)
                                           self->handleLanguageList(r, isOriginal);
                                   });
}

void DocumentLanguagePicker::handleLanguageList(const FResult &result, int isOriginal) {
    // A failed request leaves the earlier list, pop-up and model in place.
    if (!result.isSuccess())
        return;
    QList<LanguageListModel> list;
    for (const QJsonValue &item : result.result().toArray())
        list.append(LanguageListModel::fromReply(item));
    // Any value other than 1 counts as the target side. The list is assigned before the pop-up is
    // filled, because filling reads it.
    if (isOriginal == 1) {
        leftLanguages = list;
        loadSourceLanguages();
    } else {
        rightLanguages = list;
        loadTargetLanguages();
    }
}

void DocumentLanguagePicker::loadSourceLanguages() {
    fillSide(m_sourceBtn, leftLanguages, Side::source, m_sourceDefault, leftModel);
}

void DocumentLanguagePicker::loadTargetLanguages() {
    fillSide(m_targetBtn, rightLanguages, Side::target, QStringLiteral("中文"), rightModel);
}

void DocumentLanguagePicker::toSelct(int index) {
    logPrint(QStringLiteral("%1").arg(index));
    // Guards the list access if the pop-up and the list differ in length.
    if (index < 0 || index >= leftLanguages.size())
        return;
    leftModel = leftLanguages.at(index);
    Defaults::set(DocumentLanguageChoice::key(Side::source), *leftModel);
}

void DocumentLanguagePicker::toSelct1(int index) {
    if (index < 0 || index >= rightLanguages.size())
        return;
    rightModel = rightLanguages.at(index);
    Defaults::set(DocumentLanguageChoice::key(Side::target), *rightModel);
}

// Works on the stored choices, not on leftModel and rightModel, so a side that only shows its
// default and has nothing stored makes this do nothing.
void DocumentLanguagePicker::changeClick() {
    const auto swap = DocumentLanguageChoice::swap(leftLanguages, rightLanguages,
                                                   Defaults::get(DocumentLanguageChoice::key(Side::source)),
                                                   Defaults::get(DocumentLanguageChoice::key(Side::target)));
    if (!swap)
        return;
    // Both indexes were found before anything is changed, so the two sides swap together or not at
    // all.
    leftModel = leftLanguages.at(swap->sourceIndex);
    rightModel = rightLanguages.at(swap->targetIndex);
    Defaults::set(DocumentLanguageChoice::key(Side::source), *leftModel);
    Defaults::set(DocumentLanguageChoice::key(Side::target), *rightModel);
    // The models are already set and stored above, so the pop-ups only have to follow silently.
    const QSignalBlocker b1(m_sourceBtn.data());
    const QSignalBlocker b2(m_targetBtn.data());
    m_sourceBtn->setCurrentIndex(swap->sourceIndex);
    m_targetBtn->setCurrentIndex(swap->targetIndex);
}
