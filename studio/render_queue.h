// The preview's renders, on a thread of their own: each request supersedes
// every earlier one, a render that is no longer wanted stops between rows,
// and only the latest request's picture or failure is ever reported.
#pragma once

#include "convert/notes.h"
#include "convert/stereogram.h"
#include "picture/raster.h"
#include "studio/recipe.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

namespace kovrel::studio {

class PictureMaker;

// A finished render: the picture as the converter makes it, and the same
// pixels as an image to draw (it shares them, without a copy).
struct Rendered {
    quint64 ticket = 0;
    Recipe recipe;
    std::shared_ptr<const picture::Raster> picture;
    QImage image;
    // How the pattern misses the tile, when it does.
    std::optional<convert::PatternFit> pattern_fit;
    // What the readers noted of the depth map and the pattern.
    std::vector<convert::Note> notes;
};

struct RenderFailure {
    quint64 ticket = 0;
    Recipe recipe;
    enum class Concern { depth_map, pattern, size } concern = Concern::depth_map;
    QString message;  // "NAME: TEXT (reason)."
};

class RenderQueue : public QObject {
    Q_OBJECT
public:
    explicit RenderQueue(QObject* parent = nullptr);
    ~RenderQueue() override;

    // Starts a render of the recipe; every earlier one still running is
    // stopped and never reported. Returns the request's ticket.
    quint64 request(const Recipe& recipe);
    quint64 latest() const { return latest_.load(); }
    // Waits for every render begun to end (for the window's closing).
    void wait();

signals:
    void rendered(const kovrel::studio::Rendered& result);
    void failed(const kovrel::studio::RenderFailure& failure);

private:
    void render(quint64 ticket, const Recipe& recipe);

    QThreadPool thread_;  // one thread: the maker's caches are its own
    std::unique_ptr<PictureMaker> maker_;
    std::atomic<quint64> latest_{0};
};

// The message for a file that could not be read, as the converter reports
// it without its program name: "NAME: TEXT (reason).", or the error's own
// text when it names the file itself.
QString file_error_message(const QString& file, const std::exception& error);

} // namespace kovrel::studio

Q_DECLARE_METATYPE(kovrel::studio::Rendered)
Q_DECLARE_METATYPE(kovrel::studio::RenderFailure)
