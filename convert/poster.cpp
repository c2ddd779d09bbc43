#include "convert/poster.h"

#include "convert/conversion_job.h"
#include "convert/stereogram.h"
#include "picture/bmp_writer.h"
#include "picture/stereo_view.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace kovrel::convert {
namespace {

// Rows drawn at a time: small enough that the drawing keeps close behind
// the decoding, and that every thread has some at the end.
constexpr int band_rows = 16;

// What the decoding, the making of the picture and the drawing tell each
// other. Each band has a flag of its own that its one drawer waits on, so
// that a band fitted wakes only the thread that draws it.
class Progress {
public:
    explicit Progress(int bands) : bands_(bands), band_state_(new std::atomic<int>[std::size_t(bands)]()) {}

    // Rows 0 to rows - 1 of the map are fitted.
    void fitted(int rows)
    {
        for (; fitted_bands_ < bands_ && (fitted_bands_ + 1) * band_rows <= rows; ++fitted_bands_)
            tell(band_state_[std::size_t(fitted_bands_)], ready);
    }
    // Every row is fitted, the last band however short.
    void all_fitted()
    {
        for (; fitted_bands_ < bands_; ++fitted_bands_)
            tell(band_state_[std::size_t(fitted_bands_)], ready);
    }
    void picture_made(picture::Raster picture)
    {
        picture_ = std::move(picture);
        tell(picture_state_, ready);
    }
    // The first failure is kept; the drawing stops at the next band.
    void failed(std::exception_ptr failure)
    {
        {
            const std::lock_guard lock(guard_);
            if (failure_)
                return;
            failure_ = std::move(failure);
        }
        tell(picture_state_, stopped);
        for (int band = 0; band < bands_; ++band)
            tell(band_state_[std::size_t(band)], stopped);
    }
    // Waits until the picture is made and the band's rows are fitted; false
    // when something failed meanwhile.
    bool wait_for(int band)
    {
        return wait(picture_state_) && wait(band_state_[std::size_t(band)]);
    }
    picture::Raster& picture() { return picture_; }  // once made
    std::exception_ptr failure()
    {
        const std::lock_guard lock(guard_);
        return failure_;
    }

private:
    static constexpr int pending = 0;
    static constexpr int ready = 1;
    static constexpr int stopped = 2;

    static void tell(std::atomic<int>& state, int value)
    {
        int expected = pending;
        if (state.compare_exchange_strong(expected, value))
            state.notify_all();
    }
    static bool wait(const std::atomic<int>& state)
    {
        state.wait(pending);
        return state.load() == ready;
    }

    int bands_;
    int fitted_bands_ = 0;  // the decoding thread's alone
    std::unique_ptr<std::atomic<int>[]> band_state_;
    std::atomic<int> picture_state_{pending};
    picture::Raster picture_;
    std::mutex guard_;
    std::exception_ptr failure_;
};

} // namespace

std::unique_ptr<BmpByRows> BmpByRows::begin(const std::string& name)
{
    if (name == standard_stream)
        return nullptr;
    std::unique_ptr<picture::PartedSave> save = picture::PartedSave::begin(name);
    if (!save)
        return nullptr;
    return std::unique_ptr<BmpByRows>(new BmpByRows(std::move(save)));
}

void BmpByRows::rows_done(const picture::Raster& picture, int first_row, int end_row)
{
    // The band's rows lie in the file bottom row first.
    std::vector<std::span<const std::uint8_t>> rows;
    rows.reserve(std::size_t(end_row - first_row));
    const std::size_t row_size = std::size_t(picture.width()) * sizeof(std::uint32_t);
    for (int y = end_row - 1; y >= first_row; --y)
        rows.emplace_back(reinterpret_cast<const std::uint8_t*>(picture.row(y)), row_size);
    save_->write(picture::bmp_row_offset(picture.width(), picture.height(), end_row - 1), rows);
    rows_told_.fetch_add(end_row - first_row);
}

bool BmpByRows::finish(const picture::Raster& picture)
{
    if (picture.empty() || rows_told_.load() != picture.height()) {
        save_.reset();
        return false;
    }
    const picture::BmpPieces file(picture);
    save_->write(0, std::span(file.pieces().data(), 1));  // the headers
    save_->finish(file.size());
    return true;
}

stereo::DepthLevels cleared_levels(int width, int height)
{
    const std::size_t size = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> samples;
    samples.reserve(size);
    constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(samples.data()) + huge_page - 1) & ~(huge_page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(samples.data()) + size) & ~(huge_page - 1);
    if (start < end)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    samples.resize(size);
    return {width, height, std::move(samples)};
}

picture::Raster draw_while_fitting(const StereogramMaker& maker, picture::LumaRows& rows, const picture::DepthFit& how,
                                   RowsDone* done)
{
    const int width = maker.width();
    const int height = maker.height();
    // Made once the threads are started: clearing it is no longer the only
    // thing done meanwhile. The drawing reads it only once told its rows.
    stereo::DepthLevels levels;
    const int bands = (height + band_rows - 1) / band_rows;
    Progress progress(bands);
    std::atomic<int> next_band{0};
    const auto draw_bands = [&] {
        for (int band; (band = next_band.fetch_add(1, std::memory_order_relaxed)) < bands;) {
            const int top = band * band_rows;
            const int end = std::min(top + band_rows, height);
            if (!progress.wait_for(band))
                return;
            try {
                picture::Raster& picture = progress.picture();
                maker.draw_rows(picture::stereo_raster(picture), levels, top, end);
                if (done != nullptr)
                    done->rows_done(picture, top, end);
            } catch (...) {
                progress.failed(std::current_exception());
                return;
            }
        }
    };
    std::vector<std::jthread> threads;
    threads.reserve(std::size_t(std::max(1, maker.row_threads())));
    // The picture made present on a thread of its own, so that drawing it
    // meets no fresh page; where no thread may start (a limit on threads or
    // on memory), it is drawn into fresh memory instead.
    try {
        threads.emplace_back([&] {
            try {
                progress.picture_made(picture::Raster::populated(width, height));
            } catch (...) {
                progress.failed(std::current_exception());
            }
        });
    } catch (...) {
        progress.picture_made(picture::Raster::unset(width, height));
    }
    // The other row threads draw while this one decodes; fewer when no more
    // may start, whatever stops them.
    try {
        for (int t = 1; t < maker.row_threads(); ++t)
            threads.emplace_back(draw_bands);
    } catch (...) {
    }
    try {
        levels = cleared_levels(width, height);
        picture::fit_depth_map(rows, how, levels, [&](int fitted) { progress.fitted(fitted); });
        progress.all_fitted();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        progress.failed(failure);
        threads.clear();
        std::rethrow_exception(failure);
    }
    draw_bands();  // this thread is one of them once the map is read
    threads.clear();
    if (const std::exception_ptr failure = progress.failure())
        std::rethrow_exception(failure);
    return std::move(progress.picture());
}

} // namespace kovrel::convert
