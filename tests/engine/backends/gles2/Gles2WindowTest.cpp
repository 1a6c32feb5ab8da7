// Which OpenGL renderers count as drawing on the processor (a window then draws in software).

#include <gtest/gtest.h>

#include "engine/backends/gles2window/Gles2Window.h"

namespace {

TEST(Gles2WindowTest, MesasSoftwareRenderersAreKnownByName) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"unknown", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::Gles2Window::drawsInSoftware(c.name), c.software) << c.name;
}

}  // namespace
