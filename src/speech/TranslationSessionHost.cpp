/*
 * Keeps one process-wide maker, created on first use, and asks it for hosts; an empty maker yields
 * nullptr.
 */
#include "speech/TranslationSessionHost.h"

TranslationSessionHost::Maker &TranslationSessionHost::maker() {
    static Maker m;
    return m;
}

TranslationSessionHost *TranslationSessionHost::make(std::shared_ptr<TranslationEngine> engine, QObject *parent) {
    const Maker &m = maker();
    return m ? m(std::move(engine), parent) : nullptr;
}
