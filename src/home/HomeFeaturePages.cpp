#include "home/HomeFeaturePages.h"

HomeFeaturePages &HomeFeaturePages::shared() {
    // Each feature fills its entry here as its page is built.
    static HomeFeaturePages pages;
    return pages;
}
