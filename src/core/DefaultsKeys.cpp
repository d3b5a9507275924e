/*
 * Each key is a function-local static, built on first use and shared by reference afterwards. The
 * keys made from a name alone have no default, so reading them can yield nothing; the others fall
 * back to their last argument.
 */
#include "core/DefaultsKeys.h"

#include "core/Defaults.h"

namespace DefaultsKeys {

const TypedKey<QString> &hostChannelSeletctHost() {
    static const TypedKey<QString> k{QStringLiteral("hostChannelSeletctHost")};
    return k;
}

const TypedKey<QString> &hostChannelSeletctName() {
    static const TypedKey<QString> k{QStringLiteral("hostChannelSeletctName")};
    return k;
}

const TypedKey<int> &hostChannelSeletctType() {
    static const TypedKey<int> k{QStringLiteral("hostChannelSeletctType")};
    return k;
}

const TypedKey<bool> &aiChatFlag() {
    static const TypedKey<bool> k{QStringLiteral("aiChatFlag"), false, true};
    return k;
}

const TypedKey<int> &tcTranslationType() {
    static const TypedKey<int> k{QStringLiteral("tcTranslationType"), false, 0};
    return k;
}

int tcTranslationTypeValue() {
    const int type = Defaults::value(tcTranslationType());
    // A stored 3 or -1 is read as 0, but stays in the defaults as it is.
    return type >= 0 && type <= 2 ? type : 0;
}

const TypedKey<int> &aiInterViewAudioType() {
    static const TypedKey<int> k{QStringLiteral("aiInterViewAudioType"), false, 1};
    return k;
}

} // namespace DefaultsKeys
