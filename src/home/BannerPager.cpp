/*
 * Turns a banner index and a count into a valid position or a wrapped neighbour, keeping no state.
 */
#include "home/BannerPager.h"

#include <algorithm>

int BannerPager::clamp(int index, int count) {
    return count <= 0 ? 0 : std::clamp(index, 0, count - 1);
}

std::optional<int> BannerPager::previous(int index, int count) {
    if (count < 2)
        return std::nullopt;
    // Adding count - 1 avoids a negative remainder: index 0 of 3 gives (0 + 2) % 3 = 2.
    return (clamp(index, count) + count - 1) % count;
}

std::optional<int> BannerPager::next(int index, int count) {
    if (count < 2)
        return std::nullopt;
    return (clamp(index, count) + 1) % count;
}
