#include "engine/backends/sdl/BandedFrame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/backends/sdl/BandWorkers.h"

namespace engine {

int BandedFrame::defaultThreads() {
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware, 1, 4);
}

BandedFrame::BandedFrame(int threads)
    : workers_(std::make_unique<BandWorkers>(threads < 1 ? defaultThreads() : threads)),
      scratch_(static_cast<std::size_t>(workers_->threads())) {}

BandedFrame::~BandedFrame() { flush(); }

int BandedFrame::threads() const { return workers_->threads(); }

int BandedFrame::bands(int rows) const {
    return std::max(1, std::min(threads(), rows / kMinBandRows));
}

bool BandedFrame::recording(SDL_Surface* frame) {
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
                            SDL_Surface* frame) {
    if (!recording(frame)) {
        compositeRect(image, quad, blend, frame, scratch_[0]);
        return;
    }
    // A label that changes every frame is converted every frame: on the threads, before the bands.
    if (!image.converted() &&
        std::find(unconverted_.begin(), unconverted_.end(), &image) == unconverted_.end())
        unconverted_.push_back(&image);
    operations_.push_back({{quad.destination.y, quad.destination.y + quad.destination.h},
                           Composite{&image, quad, blend}});
}

void BandedFrame::flush() {
    if (operations_.empty()) return;
    if (!unconverted_.empty()) {
        const int threads = workers_->threads();
        const std::function<void(int)> convert = [this, threads](int i) {
            for (std::size_t j = static_cast<std::size_t>(i); j < unconverted_.size();
                 j += static_cast<std::size_t>(threads))
                (void)unconverted_[j]->premultiplied();
        };
        workers_->run(threads, convert);
        unconverted_.clear();
    }
    const std::function<void(int)> band = [this](int i) { drawBand(i); };
    workers_->run(bands_, band);
    operations_.clear();
}

void BandedFrame::drawBand(int band) {
    const int rows = frame_->h;
    const PixelRows mine{rows * band / bands_, rows * (band + 1) / bands_};
    std::vector<std::uint32_t>& scratch = scratch_[static_cast<std::size_t>(band)];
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
