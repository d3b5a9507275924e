#pragma once

#include <QString>

#include "core/TypedKey.h"

// Typed keys whose values are plain flags, integers or texts (records declare their keys
// themselves: UserBaseModel::key(), TranslateSettingModel::key() …).
namespace DefaultsKeys {

// The chosen network line: its host and name (absent until one is chosen) and its index.
const TypedKey<QString> &hostChannelSeletctHost();
const TypedKey<QString> &hostChannelSeletctName();
const TypedKey<int> &hostChannelSeletctType();

// The home header's AI switch; true when nothing is stored.
const TypedKey<bool> &aiChatFlag();

// The live page's translation type, 0 to 2; 0 when nothing is stored.
const TypedKey<int> &tcTranslationType();
// The stored type, with a value outside 0…2 taken as 0.
int tcTranslationTypeValue();

// The interview's audio source: 0 system audio, 1 microphone (the default).
const TypedKey<int> &aiInterViewAudioType();

} // namespace DefaultsKeys
