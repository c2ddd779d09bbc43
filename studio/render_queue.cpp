/*
 * Runs renders one after another on a single pool thread and hands each outcome back to the
 * queue's own thread as a queued call that emits a signal. latest_ ties the two sides together:
 * request() raises it, and a render whose ticket no longer matches gives up, while it works or at
 * delivery.
 */
#include "studio/render_queue.h"

#include "convert/exporting.h"
#include "studio/messages.h"
#include "studio/picture_maker.h"

#include <QFile>
#include <QMetaObject>


namespace kovrel::studio {
namespace {

QString shown_file_name(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

} // namespace

QString file_error_message(const QString& file, const std::exception& error)
{
    return failure_text(file, error);
}

RenderQueue::RenderQueue(QObject* parent) : QObject(parent), maker_(std::make_unique<PictureMaker>())
{
    // With one thread no two renders touch maker_ at once, so it needs no lock. No expiry keeps
    // that thread alive between requests.
    thread_.setMaxThreadCount(1);
    thread_.setExpiryTimeout(-1);
}

RenderQueue::~RenderQueue()
{
    // Tickets start at 1, so 0 matches no render. It has to be set before the wait, which would
    // otherwise last until the current render was done; the wait itself is needed because the
    // tasks use this object.
    latest_ = 0;  // whatever runs stops at its next question
    thread_.waitForDone();
}

void RenderQueue::wait()
{
    thread_.waitForDone();
}

quint64 RenderQueue::request(const Recipe& recipe)
{
    // Reading and writing are two steps, so requests must come from one thread; two at once could
    // get the same ticket.
    const quint64 ticket = latest_.load() + 1;
    latest_ = ticket;
    // The task holds its own copy of the recipe, so the caller may change or drop the one passed
    // in.
    thread_.start([this, ticket, recipe] { render(ticket, recipe); });
    return ticket;
}

void RenderQueue::render(quint64 ticket, const Recipe& recipe)
{
    const auto unwanted = [this, ticket] { return latest_.load() != ticket; };
    if (unwanted())
        return;
    RenderFailure failure{ticket, recipe, RenderFailure::Concern::depth_map, {}};
    try {
        std::optional<MadePicture> made = maker_->make(recipe, unwanted);
        if (!made)
            return;
        Rendered result{ticket, recipe, nullptr, {}, {}, {}};
        auto picture = std::make_shared<picture::Raster>(std::move(made->picture));
        // The raster's pixels are 0xFFRRGGBB in native order, rows back to
        // back: an RGB32 image as they lie.
        auto* keep = new std::shared_ptr<const picture::Raster>(picture);
        result.image = QImage(reinterpret_cast<const uchar*>(picture->data()), picture->width(), picture->height(),
                              qsizetype(picture->width()) * 4, QImage::Format_RGB32,
                              [](void* kept) { delete static_cast<std::shared_ptr<const picture::Raster>*>(kept); },
                              keep);
        result.picture = std::move(picture);
        result.pattern_fit = made->pattern_fit;
        result.notes = made->map_notes;
        if (recipe.pattern)
            result.notes.insert(result.notes.end(), made->pattern_notes.begin(), made->pattern_notes.end());
        // Checked once more on arrival, since a new request may have come in after the render
        // ended and before this call ran.
        QMetaObject::invokeMethod(this, [this, result] {
            if (result.ticket == latest_.load())
                emit rendered(result);
        }, Qt::QueuedConnection);
        return;
    } catch (const MakeFailure& problem) {
        failure.concern = problem.concern == MakeFailure::Concern::pattern ? RenderFailure::Concern::pattern
            : problem.concern == MakeFailure::Concern::size                ? RenderFailure::Concern::size
                                                                           : RenderFailure::Concern::depth_map;
        const std::string& file = problem.concern == MakeFailure::Concern::pattern ? *recipe.pattern
                                                                                   : recipe.depth_map;
        try {
            // Rethrown to get at the original error, whose type and text the message is made from.
            std::rethrow_exception(problem.error);
        } catch (const std::exception& error) {
            failure.message = failure.concern != RenderFailure::Concern::size ? file_error_message(shown_file_name(file), error)
                : recipe.options.size                                      ? size_failure_text(*recipe.options.size, error)
                                                                           : with_times_sign(QString::fromStdString(error.what()));
        } catch (...) {
            failure.message = shown_file_name(file) + ": an unknown error";
        }
    } catch (const std::exception& error) {
        // Drawing the kept map, or holding the picture, failed (say, out of
        // memory at the largest sizes): said as a size that cannot be made.
        failure.concern = RenderFailure::Concern::size;
        failure.message = with_times_sign(QString::fromStdString(convert::error_text(error)));
    }
    QMetaObject::invokeMethod(this, [this, failure] {
        if (failure.ticket == latest_.load())
            emit failed(failure);
    }, Qt::QueuedConnection);
}

} // namespace kovrel::studio
