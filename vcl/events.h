// Event handlers and the one way they are called.
#pragma once

#include <functional>

namespace vcl {

class TObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Calls an event handler on behalf of the event loop. An error ends the
// handler at the step that failed and goes to the application's error
// report; it never travels on into Qt. An empty handler does nothing.
void dispatch_event(const TNotifyEvent& handler, TObject* sender);

} // namespace vcl
