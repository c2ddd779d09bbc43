// The frame a window manager gives a top-level window, as it publishes it
// on X11 (_NET_FRAME_EXTENTS). Qt's own idea of the frame lags behind when
// the window manager reframes a window without moving it, as after a
// restore from maximized; this is the frame as it stands.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace vcl {

// The frame published for the window, or nothing where no window manager
// publishes one (another platform, no window manager, not framed yet).
std::optional<QMargins> published_frame(const QWidget& window);

// Calls back whenever the window manager publishes a new frame for the
// window.
class FrameWatcher : public QAbstractNativeEventFilter {
public:
    FrameWatcher(QWidget& window, std::function<void()> changed);
    ~FrameWatcher() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> changed_;
};

} // namespace vcl
