/*
 * Reads a window's frame from the X server and listens for changes to it. published_frame makes a
 * round trip to the server on each query and gives nothing as soon as a step fails, so callers
 * need a fallback. FrameWatcher sits in the application's native event stream, picks out changes
 * of the same property on its own window and calls back without passing the new value on, so the
 * callback has to ask for it.
 */
#include "vcl/frame_extents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vcl {

namespace {

xcb_connection_t* x11_connection()
{
    // The interface is null when Qt runs on a platform other than X11.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t frame_extents_atom(xcb_connection_t* connection)
{
    // Asked for once and kept, since an atom's number holds as long as the X server runs. The
    // argument 1 looks the name up without creating it, and the length leaves out the closing
    // zero.
    static const xcb_atom_t atom = [connection] {
        constexpr char name[] = "_NET_FRAME_EXTENTS";
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, sizeof name - 1, name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }();
    return atom;
}

} // namespace

std::optional<QMargins> published_frame(const QWidget& window)
{
    xcb_connection_t* connection = x11_connection();
    // internalWinId gives 0 while there is no native window, where winId would create one.
    const WId id = window.internalWinId();
    if (connection == nullptr || id == 0)
        return std::nullopt;
    const xcb_atom_t atom = frame_extents_atom(connection);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    // Four cardinals: left, right, top, bottom.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(id), atom, XCB_ATOM_CARDINAL, 0, 4);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // An absent property comes back as a reply with format 0, not as a null reply, so format and
    // length are checked before the four values are read.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two change places: 4, 5, 30, 6
    // becomes QMargins(4, 30, 5, 6).
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

FrameWatcher::FrameWatcher(QWidget& window, std::function<void()> changed)
    : window_(&window), changed_(std::move(changed))
{
    // The application object must exist before a watcher is made.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameWatcher::~FrameWatcher()
{
    // The window may outlive the application object, in which case there is nothing to be removed
    // from.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameWatcher::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t" || window_ == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client: 156 counts as 28, the property
    // notice.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* connection = x11_connection();
    if (connection != nullptr && property->window == window_->internalWinId() &&
        property->atom == frame_extents_atom(connection))
        changed_();
    return false;  // Qt sees the event as well
}

} // namespace vcl
