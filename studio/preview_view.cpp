/*
 * Draws one picture in a scrollable view, fitted or zoomed, and turns wheel, mouse and drop events
 * into zoom steps and signals. fit_ and zoom_ decide scale(), and the scroll ranges, the picture's
 * place and its drawn size follow from that, so a change of picture, zoom or viewport has to reach
 * update_scroll_bars() before the next paint. Painting goes through picture_rect() and, at actual
 * size or below, shown_image(), which keeps the last shrunk copy.
 */
#include "studio/preview_view.h"

#include <QMouseEvent>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kovrel::studio {
namespace {

constexpr double zoom_step = 1.25;
constexpr double min_zoom = 1.0 / 32;
constexpr double max_zoom = 32.0;

} // namespace

QList<QByteArray> dropped_files(const QMimeData* data)
{
    QList<QByteArray> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // One address that is not a local file refuses the whole drop, rather than letting part of
        // it through.
        if (!url.isLocalFile())
            return {};
        files.append(QFile::encodeName(url.toLocalFile()));
    }
    return files;
}

PreviewView::PreviewView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setMinimumSize(320, 240);
}

void PreviewView::set_image(const QImage& image)
{
    image_ = image;
    // Lets go of the copy made from the old picture; fitting and zoom stay as they were.
    shrunk_ = QImage();
    update_scroll_bars();
    viewport()->update();
}

void PreviewView::set_placeholder(const QString& text)
{
    placeholder_ = text;
    viewport()->update();
}

double PreviewView::scale() const
{
    if (!fit_ || image_.isNull())
        return fit_ ? 1.0 : zoom_;
    // Made smaller to fit, never larger: enlarged, the dots would no longer
    // repeat at whole pixels.
    const QSize room = viewport()->size();
    // A picture of 2000 by 1000 in a view of 800 by 600 gives min(1, 0.4, 0.6) = 0.4, and so is
    // drawn at 800 by 400.
    return std::min({1.0, double(room.width()) / image_.width(), double(room.height()) / image_.height()});
}

void PreviewView::fit_to_window()
{
    fit_ = true;
    update_scroll_bars();
    viewport()->update();
    emit zoom_changed();
}

void PreviewView::actual_size()
{
    set_zoom(1.0);
}

void PreviewView::zoom_in()
{
    // Steps from the scale shown now, not from zoom_: from a fitted 0.4 the first step gives 0.5.
    set_zoom(scale() * zoom_step);
}

void PreviewView::zoom_out()
{
    set_zoom(scale() / zoom_step);
}

void PreviewView::set_zoom(double zoom)
{
    // Near 1 is 1: stepping in and out comes back to actual size exactly.
    zoom = std::clamp(zoom, min_zoom, max_zoom);
    if (std::abs(zoom - 1.0) < 1e-6)
        zoom = 1.0;
    // Setting a zoom ends fitting, even at 1.0; only fit_to_window() turns it on again.
    fit_ = false;
    zoom_ = zoom;
    update_scroll_bars();
    viewport()->update();
    emit zoom_changed();
}

// The picture's place in the viewport, each axis worked out by itself. At 800 by 400 in a view of
// 800 by 600 it lies at y = 100, while x comes from the scroll bar, which stands at 0 because its
// range is empty.
QRect PreviewView::picture_rect() const
{
    const double s = scale();
    const int width = int(std::lround(image_.width() * s));
    const int height = int(std::lround(image_.height() * s));
    const QSize room = viewport()->size();
    // Centred where it is smaller than the view, scrolled where larger.
    const int x = width < room.width() ? (room.width() - width) / 2 : -horizontalScrollBar()->value();
    const int y = height < room.height() ? (room.height() - height) / 2 : -verticalScrollBar()->value();
    return {x, y, width, height};
}

void PreviewView::update_scroll_bars()
{
    // Rounded just as in picture_rect(), so that the range ends where the drawn picture does: 1000
    // wide in a view of 800 scrolls from 0 to 200.
    const double s = scale();
    const QSize room = viewport()->size();
    const int width = image_.isNull() ? 0 : int(std::lround(image_.width() * s));
    const int height = image_.isNull() ? 0 : int(std::lround(image_.height() * s));
    horizontalScrollBar()->setRange(0, std::max(0, width - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setRange(0, std::max(0, height - room.height()));
    verticalScrollBar()->setPageStep(room.height());
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (image_.isNull()) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
        return;
    }
    const QRect target = picture_rect();
    if (target.width() <= image_.width() && target.height() <= image_.height()) {
        // Pixel for pixel, or shrunk: each pixel drawn is the mean of the
        // picture's area under it, so that the pattern still repeats at
        // the scaled separations and the dots stay whole.
        painter.drawImage(target.topLeft(), shown_image(target.size()));
        return;
    }
    // Magnified: each picture pixel a block of its own colour, never blurred.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image_);
}

const QImage& PreviewView::shown_image(QSize size) const
{
    if (size == image_.size())
        return image_;
    // The key changes with the picture's contents, so a new copy is made only for another picture
    // or size; scrolling and repainting reuse the old one. Callers get a reference to the member,
    // which the next such change overwrites.
    if (shrunk_.size() != size || shrunk_key_ != image_.cacheKey()) {
        // Qt's smooth scaling averages every source pixel a target pixel
        // covers, weighted by how much of it falls inside.
        shrunk_ = image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shrunk_key_ = image_.cacheKey();
    }
    return shrunk_;
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's size sets the fitted scale as well as the room to scroll, so the ranges are
    // worked out again.
    update_scroll_bars();
}

void PreviewView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Only the sign counts: an event is one step however far the wheel turned, and a purely
    // sideways turn changes nothing.
    const int steps = event->angleDelta().y();
    if (steps > 0)
        zoom_in();
    else if (steps < 0)
        zoom_out();
    event->accept();
}

void PreviewView::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt would not deliver the drop; dropEvent() then reads the files
    // anew.
    if (!dropped_files(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PreviewView::dropEvent(QDropEvent* event)
{
    const QList<QByteArray> files = dropped_files(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    emit files_dropped(files);
}

} // namespace kovrel::studio

namespace kovrel::studio {

void PreviewView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        drag_from_ = event->position().toPoint();
    QAbstractScrollArea::mousePressEvent(event);
}

void PreviewView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const QPoint moved = at - drag_from_;
        if (std::abs(moved.x()) >= 2 || std::abs(moved.y()) >= 2) {
            // The start moves only when a drag is reported, so that slow moves add up: two events
            // of one pixel each to the right give one signal of 2 at the second.
            drag_from_ = at;
            emit dragged(moved.x(), moved.y());
        }
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

} // namespace kovrel::studio
