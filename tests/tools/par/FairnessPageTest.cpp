// The fairness page in a real browser: `luckburrow-par --html` writes it, headless Chromium loads
// it, and a probe added to a copy reports what each plot decoded to and how it is shown.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/tools/par/ParRun.h"

namespace {

// After the page has loaded: each image's decoded size, the width it is shown at, and how many
// colours a sample of its pixels holds (a blank plot has one).
const char* kProbe = R"(<script>
window.addEventListener('load', () => {
  const lines = [];
  for (const img of document.images) {
    let colours = 0;
    if (img.naturalWidth > 0) {
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0);
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4 * 31)
        seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      colours = seen.size;
    }
    lines.push([img.id, img.naturalWidth, img.naturalHeight,
                Math.round(img.getBoundingClientRect().width), colours].join(' '));
  }
  const probe = document.createElement('pre');
  probe.id = 'probe';
  probe.textContent = lines.join(';');
  document.body.appendChild(probe);
});
</script>)";

struct Plot {
    int width = 0, height = 0, shown = 0, colours = 0;
};

TEST(FairnessPage, RendersItsThreePlotsInHeadlessChromium) {
    char pattern[] = LB_BINARY_DIR "/tests/fairness-page-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const partest::ParRun run =
        partest::par("'" LB_SOURCE_DIR
                     "/assets/Slot18_iPhoneRetina3.5/Slot18Data.plist' --fairness 200000 "
                     "--seed 3 --threads 2 --html '" +
                     dir + "/page.html'");
    ASSERT_LE(run.status, 1) << run.errors;  // 1: a test failed; the page is written either way
    std::string page = partest::readAll(dir + "/page.html");
    ASSERT_NE(page.find("<h1>Fairness report</h1>"), std::string::npos);
    EXPECT_EQ(page.find("src=\"http"), std::string::npos) << "the page must stand alone";
    const size_t end = page.rfind("</body>");
    ASSERT_NE(end, std::string::npos);
    page.insert(end, kProbe);
    std::ofstream(dir + "/probe.html") << page;

    // A new empty profile, nothing fetched; the sandbox needs a user other than root.
    std::string command =
        "timeout 120 chromium --headless --disable-gpu --disable-quic "
        "--no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --user-data-dir='" +
        dir + "/profile' --window-size=1000,2000 --virtual-time-budget=10000 ";
    if (geteuid() == 0) command += "--no-sandbox ";
    command += "--dump-dom 'file://" + dir + "/probe.html'";
    const partest::ParRun browser = partest::runCommand(command);
    ASSERT_EQ(browser.status, 0) << browser.errors;
    const size_t start = browser.out.find("<pre id=\"probe\">");
    ASSERT_NE(start, std::string::npos) << browser.out.substr(0, 2000);
    const size_t stop = browser.out.find("</pre>", start);
    std::stringstream lines(browser.out.substr(start + 16, stop - start - 16));
    std::map<std::string, Plot> plots;
    for (std::string line; std::getline(lines, line, ';');) {
        std::stringstream fields(line);
        std::string id;
        Plot plot;
        fields >> id >> plot.width >> plot.height >> plot.shown >> plot.colours;
        plots[id] = plot;
    }
    ASSERT_EQ(plots.size(), 3u) << browser.out.substr(start, stop - start);
    for (const char* id : {"win-sizes", "convergence", "stop-frequencies"}) {
        ASSERT_TRUE(plots.count(id)) << id;
        const Plot& plot = plots[id];
        EXPECT_GT(plot.width, 300) << id;
        EXPECT_GT(plot.height, 200) << id;
        EXPECT_GT(plot.shown, 300) << id;
        EXPECT_GT(plot.colours, 8) << id << " looks blank";
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
