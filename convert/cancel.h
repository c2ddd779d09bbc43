// Work that may stop being wanted: a render or an animation is asked, now
// and then, whether it still is, and stops when it is not.
#pragma once

#include <exception>
#include <functional>

namespace kovrel::convert {

// True once the work is no longer wanted. May be called from any thread
// that does the work. An empty one never cancels.
using CancelCheck = std::function<bool()>;

// Thrown from inside a piece of work to stop it because it was cancelled.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

inline bool cancelled(const CancelCheck& check)
{
    return check && check();
}

} // namespace kovrel::convert
