#pragma once

#include <functional>
#include <memory>
#include <mutex>

// A callback that one thread sets and another calls (a capture thread handing chunks to
// whatever the main thread installed). Replacing or clearing it while a call is running is
// safe: the running call keeps its own reference, so nothing it uses is freed under it.
template <typename... Args> class SharedCallback {
public:
    using Function = std::function<void(Args...)>;

    void set(Function fn) {
        auto next = fn ? std::make_shared<const Function>(std::move(fn)) : nullptr;
        std::lock_guard lock(mutex_);
        fn_.swap(next);
        // the previous callback is released here, outside any running call that still holds it
    }
    void clear() { set(nullptr); }
    bool isSet() const { return current() != nullptr; }

    // Calls the installed callback, if any; returns whether one was called.
    bool operator()(Args... args) const {
        const auto fn = current();
        if (!fn)
            return false;
        (*fn)(std::forward<Args>(args)...);
        return true;
    }

private:
    std::shared_ptr<const Function> current() const {
        std::lock_guard lock(mutex_);
        return fn_;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const Function> fn_;
};
