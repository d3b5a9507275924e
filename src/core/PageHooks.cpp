/*
 * Holds the one shared hook set, built on first use.
 */
#include "core/PageHooks.h"

PageHooks &PageHooks::shared() {
    static PageHooks hooks;
    return hooks;
}
