// The limit a window's frame is measured against: a window whose renderer (SDL's defaults) only
// clears and presents, 60 times a second, for SECONDS.
// Usage: bare_present SECONDS [WIDTH HEIGHT]

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

// Opens a window, then clears and presents it in a loop paced against the performance counter, and
// prints the renderer's name with the frame rate reached, counted over the requested seconds.
int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    // A size counts only when both numbers are given; with WIDTH alone argc is 3 and the default
    // stays.
    const int width = argc > 3 ? std::atoi(argv[2]) : 960;
    const int height = argc > 3 ? std::atoi(argv[3]) : 640;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_present: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare present", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    // A failed window leaves the renderer null too, so the one check below covers both.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "bare_present: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    const Uint64 frequency = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    int frames = 0;
    for (;;) {
        SDL_Event event;
        // Events are drained and dropped, so only the elapsed time ends the loop.
        while (SDL_PollEvent(&event) != 0) {
        }
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(frequency);
        if (now >= seconds) break;
        SDL_SetRenderDrawColor(renderer, 30, 40, 50, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++frames;
        // Due times count from the start, not from the last frame, so rounding in the delays does
        // not add up: frame 3 is due at 0.05 s.
        const double due = frames / 60.0;
        const double after = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                             static_cast<double>(frequency);
        // A late frame skips the wait, letting the loop catch up.
        if (due > after) SDL_Delay(static_cast<Uint32>((due - after) * 1000));
    }
    std::printf("bare present (%s): %.1f frames per second\n", info.name, frames / seconds);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
