/*
 * Keeps the live subtitle options in memory and mirrors each change into the stored settings
 * model. The option setters all pass through assign, which updates the member, then the store,
 * then posts the notification the setter chose. A receiver therefore finds the new value in both
 * places.
 */
#include "core/TranslateOptions.h"

#include "core/Defaults.h"
#include "core/TranslateSettingModel.h"
#include "platform/notify/NotificationCenter.h"

TranslateOptions &TranslateOptions::shared() {
    // Allocated once and never deleted, so the reference stays valid even while other static
    // objects are destroyed at exit.
    static TranslateOptions *options = new TranslateOptions;
    return *options;
}

template <typename T>
void TranslateOptions::assign(T &member, const T &value, T TranslateSettingModel::*field,
                              const QString &notification) {
    member = value;
    const TypedKey<TranslateSettingModel> &key = TranslateSettingModel::key();
    // The whole model is read, one field replaced and the whole written back, so the other options
    // keep their stored values. With nothing readable stored, setFontSize(16) writes the default
    // model with fontSize 16; the remaining fields come from that default, not from this object's
    // members.
    TranslateSettingModel model = Defaults::get(key).value_or(TranslateSettingModel::defaultModel());
    model.*field = value;
    Defaults::set(key, model);
    if (!notification.isEmpty())
        NotificationCenter::defaultCenter().post(notification);
}

void TranslateOptions::setIsMicRelay(bool value) {
    assign(m_isMicRelay, value, &TranslateSettingModel::isMicRelay, kChangTranslateSettingMic);
}

void TranslateOptions::setFontSize(int value) {
    assign(m_fontSize, value, &TranslateSettingModel::fontSize, kChangTranslateSetting);
}

void TranslateOptions::setIsShowBilingual(int value) {
    assign(m_isShowBilingual, value, &TranslateSettingModel::isShowBilingual, kChangTranslateSetting);
}

void TranslateOptions::setSubtitleLines(int value) {
    assign(m_subtitleLines, value, &TranslateSettingModel::subtitleLines, kChangTranslateSetting);
}

void TranslateOptions::setOriginalTextColor(const QString &value) {
    assign(m_originalTextColor, value, &TranslateSettingModel::originalTextColor, kChangTranslateSetting);
}

void TranslateOptions::setTranslationTextColor(const QString &value) {
    assign(m_translationTextColor, value, &TranslateSettingModel::translationTextColor, kChangTranslateSetting);
}

void TranslateOptions::setBackgroundColor(const QString &value) {
    // The empty name makes assign save without posting.
    assign(m_backgroundColor, value, &TranslateSettingModel::backgroundColor, QString());
}
