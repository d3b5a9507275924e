/*
 * Keeps the one shared set of page slots, built on first use.
 */
#include "uikit/PageHooks.h"

PageHooks &PageHooks::shared() {
    static PageHooks hooks;
    return hooks;
}

QWidget *PageHooks::make(const Make &maker) {
    return maker ? maker() : nullptr;
}
