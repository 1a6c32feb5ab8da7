// Fuzzes the device's font reader (stb_truetype behind StbFont): any bytes either give no font
// or a font whose every glyph can be looked up, measured, kerned and drawn; never a crash, a read
// outside the file or a hang. A device copies its fonts to a folder it can write before they are
// read, so the reader meets whatever lies there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backends/stb/StbFont.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<engine::StbFont> font =
        engine::StbFont::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!font) return 0;
    engine::Image target;
    target.width = 48;
    target.height = 48;
    target.rgba.assign(static_cast<std::size_t>(target.width) * target.height * 4, 0);
    for (const int pixels : {9, 24}) {
        const engine::FontMetrics m = font->metrics(pixels);
        fuzzCheck(m.height >= 0 && m.lineSkip >= 0, "the metrics are not negative");
        int previous = 0;
        for (const char32_t c :
             {U'A', U'V', U'g', U' ', U'0', U'\u00e9', U'\u20ac', U'\U0001F600'}) {
            const int glyph = font->glyphFor(c);
            fuzzCheck(glyph >= 0, "a glyph index is not negative");
            font->advance(glyph, pixels);
            font->kerning(previous, glyph, pixels);
            font->box(glyph, pixels);
            font->draw(glyph, pixels, 4, 36, target);
            previous = glyph;
        }
    }
    return 0;
}
