/*
 * Hands out one process-wide hook table, built on the first call.
 */
#include "core/WindowHooks.h"

WindowHooks &WindowHooks::shared() {
    static WindowHooks hooks;
    return hooks;
}
