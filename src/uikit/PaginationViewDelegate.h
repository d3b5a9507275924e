#pragma once

// Told which page the user chose by clicking its dot.
class PaginationViewDelegate {
public:
    virtual ~PaginationViewDelegate() = default;
    virtual void didSelectPage(int index) = 0;
};
