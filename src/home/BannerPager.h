#pragma once

#include <optional>

// The banner carousel's position arithmetic: positions run 0…count−1 and the arrows wrap.
class BannerPager {
public:
    // index kept within 0…count−1; 0 for an empty list.
    static int clamp(int index, int count);
    // The previous and next arrows: nothing with fewer than two banners, else the wrapped
    // neighbour of index.
    static std::optional<int> previous(int index, int count);
    static std::optional<int> next(int index, int count);
};
