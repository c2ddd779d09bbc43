// The stereogram as large as the view allows, or at a zoom of its own:
// made smaller to fit by default (never larger), pixel for pixel at actual
// size. Shrunk, each pixel shown is the mean of the area it covers, so that
// the repeats the eyes fuse survive; magnified, each pixel is a block of
// its own colour, never blurred.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QMimeData;

namespace kovrel::studio {

class PreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);

    void set_image(const QImage& image);
    const QImage& image() const { return image_; }
    // The picture as drawn at a size no larger than its own: itself, or
    // shrunk by averaging; kept until the picture or the size changes.
    const QImage& shown_image(QSize size) const;
    // What the view shows without a picture: how to get one.
    void set_placeholder(const QString& text);

    bool fits() const { return fit_; }
    // The scale the picture is drawn at now: 1 at actual size.
    double scale() const;
    void fit_to_window();
    void actual_size();
    void zoom_in();
    void zoom_out();

signals:
    // Files dropped on the view, their names as bytes.
    void files_dropped(const QList<QByteArray>& files);
    void zoom_changed();
    // The left button dragged over the view, by so many pixels since the last.
    void dragged(int dx, int dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint drag_from_;
    void set_zoom(double zoom);
    void update_scroll_bars();
    QRect picture_rect() const;

    QImage image_;
    mutable QImage shrunk_;  // image_ at the last size shrunk to
    mutable qint64 shrunk_key_ = 0;
    QString placeholder_;
    bool fit_ = true;
    double zoom_ = 1.0;  // when not fitting
};

// The local files a drag carries, their names as bytes; none when it
// carries something else.
QList<QByteArray> dropped_files(const QMimeData* data);

} // namespace kovrel::studio
