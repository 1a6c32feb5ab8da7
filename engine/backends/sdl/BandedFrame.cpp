/*
 * Triangles, fills and composites go through recording(), which either has them drawn on the spot
 * or lets them queue in operations_ with the rows they may touch. flush() then makes two passes
 * over the workers: pixels still to be converted or stretched are made first, and drawBand()
 * replays the queue for each band after that. The queue keeps pointers to the frame and the
 * images, so both must outlive the next flush. The lists have no lock, so recording and flushing
 * belong to one thread.
 */
#include "engine/backends/sdl/BandedFrame.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/backends/sdl/BandWorkers.h"

namespace engine {

int BandedFrame::defaultThreads() {
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0 where the count is unknown; the clamp makes that 1.
    return std::clamp(hardware, 1, 4);
}

BandedFrame::BandedFrame(int threads)
    : workers_(std::make_unique<BandWorkers>(threads < 1 ? defaultThreads() : threads)),
      inUse_(workers_->threads()),
      scratch_(static_cast<std::size_t>(workers_->threads())) {}

// Leftover operations are still drawn here, so their frame and images must outlive this object.
BandedFrame::~BandedFrame() { flush(); }

int BandedFrame::threads() const { return workers_->threads(); }

void BandedFrame::limitThreads(int threads) {
    // bands_ is worked out only when the queue is empty, so a batch already begun is finished
    // under the old limit.
    flush();
    inUse_ = std::clamp(threads, 1, this->threads());
}

int BandedFrame::bands(int rows) const {
    if (inUse_ == 1) return 1;
    // With 4 threads, 720 rows give min(8, 11) = 8 bands, 300 rows give 4, and 100 rows give 1.
    return std::max(1, std::min(kBandsPerThread * inUse_, rows / kMinBandRows));
}

bool BandedFrame::recording(SDL_Surface* frame) {
    // Must come before frame_ changes: the queued operations belong to the old frame.
    if (frame != frame_) flush();
    if (operations_.empty()) {
        frame_ = frame;
        bands_ = bands(frame->h);
    }
    return bands_ > 1;
}

void BandedFrame::triangle(const BlitTexture& texture, const ClipVertex* three, BlitBlend blend,
                           SDL_Surface* frame) {
    if (!recording(frame)) {
        blitTriangle(texture, three, blend, frame);
        return;
    }
    const float top = std::min({three[0].y, three[1].y, three[2].y});
    const float bottom = std::max({three[0].y, three[1].y, three[2].y});
    // The margin of a row on each side may only cost a needless call: y from 10.3 to 20.6 gives
    // rows 9 to 22, the end excluded.
    Operation operation{
        {static_cast<int>(std::floor(top)) - 1, static_cast<int>(std::ceil(bottom)) + 1},
        Triangle{texture, {three[0], three[1], three[2]}, blend}};
    operations_.push_back(operation);
}

void BandedFrame::fill(std::uint32_t colour, const PixelRect& rect, BlitBlend blend,
                       SDL_Surface* frame) {
    if (!recording(frame)) {
        blitFill(colour, rect.x, rect.y, rect.w, rect.h, blend, frame);
        return;
    }
    operations_.push_back({{rect.y, rect.y + rect.h}, Fill{colour, rect, blend}});
}

void BandedFrame::composite(const PixmanImage& image, const RectQuad& quad, PixmanBlend blend,
                            SDL_Surface* frame, PixmanImage* stretch) {
    const bool recorded = recording(frame);
    if (stretch != nullptr) {
        // The stretch is made from the converted image, which threads only read.
        if (stretch->stretchPending() && image.premultiplied() == nullptr) return;
        const RectQuad copy = fromKeptStretch(quad);
        if (!recorded) {
            stretch->makeStretch();
            compositeRect(*stretch, copy, blend, frame, scratch_[0]);
            return;
        }
        // Queued once however often it is drawn, since two threads must not make the same stretch.
        if (stretch->stretchPending() &&
            std::find(unstretched_.begin(), unstretched_.end(), stretch) == unstretched_.end())
            unstretched_.push_back(stretch);
        operations_.push_back({{copy.destination.y, copy.destination.y + copy.destination.h},
                               Composite{stretch, copy, blend}});
        return;
    }
    if (!recorded) {
        compositeRect(image, quad, blend, frame, scratch_[0]);
        return;
    }
    // A label that changes every frame is converted every frame: on the threads, before the bands.
    // What SDL must convert (its format lists are not for threads) is converted here.
    if (image.convertsAlone()) {
        // premultiplied() fills the image in without a lock, so an image may be only one thread's
        // job.
        if (std::find(unconverted_.begin(), unconverted_.end(), &image) == unconverted_.end())
            unconverted_.push_back(&image);
    } else if (image.premultiplied() == nullptr) {
        return;
    }
    operations_.push_back(
        {{quad.visible.y, quad.visible.y + quad.visible.h}, Composite{&image, quad, blend}});
}

void BandedFrame::flush() {
    if (operations_.empty()) return;
    // The threads take images to convert, then bands to draw, as they come: the bands' costs
    // differ, the threads' stay close.
    const int threads = std::min(inUse_, bands_);
    const std::size_t jobs = unconverted_.size() + unstretched_.size();
    if (jobs > 0) {
        // The largest stretches first, so that no thread is left with one at the end.
        std::sort(unstretched_.begin(), unstretched_.end(), [](const auto* a, const auto* b) {
            return a->width() * a->height() > b->width() * b->height();
        });
        // One counter runs through both lists, conversions first. They can overlap because
        // composite() had each pending stretch's source converted before queueing it.
        std::atomic<std::size_t> next{0};
        const std::function<void(int)> prepare = [&](int) {
            for (std::size_t i = next++; i < jobs; i = next++) {
                if (i < unconverted_.size())
                    (void)unconverted_[i]->premultiplied();
                else
                    unstretched_[i - unconverted_.size()]->makeStretch();
            }
        };
        workers_->run(std::min(threads, static_cast<int>(jobs)), prepare);
        unconverted_.clear();
        unstretched_.clear();
    }
    std::atomic<int> next{0};
    const std::function<void(int)> draw = [&](int thread) {
        // Indexed by thread, not band: a thread draws one band at a time, so its buffer is never
        // shared.
        std::vector<std::uint32_t>& scratch = scratch_[static_cast<std::size_t>(thread)];
        for (int band = next++; band < bands_; band = next++) drawBand(band, scratch);
    };
    workers_->run(threads, draw);
    operations_.clear();
}

void BandedFrame::drawBand(int band, std::vector<std::uint32_t>& scratch) {
    const int rows = frame_->h;
    // Multiplying before dividing leaves no gap or overlap: 725 rows in 8 bands put band 2 at 181
    // to 271, and band 3 starts at 271.
    const PixelRows mine{rows * band / bands_, rows * (band + 1) / bands_};
    for (const Operation& operation : operations_) {
        if (operation.rows.to <= mine.from || operation.rows.from >= mine.to) continue;
        if (const auto* t = std::get_if<Triangle>(&operation.what)) {
            blitTriangle(t->texture, t->three, t->blend, frame_, BlitSpans::Widest, mine);
        } else if (const auto* f = std::get_if<Fill>(&operation.what)) {
            blitFill(f->colour, f->rect.x, f->rect.y, f->rect.w, f->rect.h, f->blend, frame_,
                     BlitSpans::Widest, mine);
        } else if (const auto* c = std::get_if<Composite>(&operation.what)) {
            compositeRect(*c->image, c->quad, c->blend, frame_, scratch, mine);
        }
    }
}

}  // namespace engine
