/*
 * Runs the built executable as a child process and judges it from outside, by its exit status, its
 * two output streams and the PNG it writes, decoded again with stb_image. Commands start from the
 * display settings in kNoDisplay, and a test that needs a display or OpenGL ES adds just that to a
 * copy. The fixture supplies the output path and removes the file after each test. Picture tests
 * count pixels within loose colour ranges instead of comparing against a stored image, so small
 * changes in shading do not matter.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>

#include "app/DemoScene.h"
#include "platform/render/Xvfb.h"
#include "platform/ui/Color.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using testing::RunProcess;
using testing::XvfbDisplay;

// Tests that need another environment copy this map and change the copy, so the baseline stays the
// same for the rest.
const std::map<std::string, std::optional<std::string>> kNoDisplay = {
    {"DISPLAY", std::nullopt},
    {"WAYLAND_DISPLAY", std::nullopt},
    {"SDL_VIDEODRIVER", std::nullopt},
};

class DesktopCommandsTest : public ::testing::Test {
  protected:
    // fs::remove just returns false for a missing file, so tests whose command writes no picture
    // need no special case.
    void TearDown() override { fs::remove(out_); }
    // The process id keeps test processes running side by side from overwriting each other's
    // picture. Tests within one process share the name, which works because they run in turn.
    std::string out_ =
        (fs::temp_directory_path() / ("kivo-shot-" + std::to_string(getpid()) + ".png")).string();
};

struct Rgb {
    int r, g, b;
};

// The first frames of the game as a first launch shows them: the player's
// runner (a red pepper), waiting at the start above the main screen's buttons,
// is the only strongly red thing in the lower middle, and the sky at the top
// is the sky gradient, not the clear (horizon) colour.
void ExpectRunnerAndSky(const std::string& file) {
    int w = 0, h = 0, n = 0;
    // The final 3 makes stb_image deliver three bytes per pixel whatever the file holds, while n
    // receives the file's own channel count.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 1170);
    auto at = [&](int x, int y) {
        // Rows are stored from the top down, so y = 0 is the top of the picture. The cast comes
        // before the multiplication so that the offset is computed in size_t.
        const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    int red = 0;
    // At 540 by 1170 this window is rows 585 to 876 and columns 135 to 404.
    for (int y = h / 2; y < h * 3 / 4; ++y) {
        for (int x = w * 25 / 100; x < w * 75 / 100; ++x) {
            const Rgb p = at(x, y);
            // Each comparison adds 0 or 1. Red must lead both other channels by more than 70:
            // (200, 100, 90) counts, (200, 140, 90) does not, since 200 is not above 210.
            red += p.r > 150 && p.r > p.g + 70 && p.r > p.b + 70;
        }
    }
    // The bound scales with the whole picture, not the window: 540 * 1170 / 600 = 1053 pixels.
    EXPECT_GT(red, w * h / 600) << "red pixels: " << red;
    const Rgb top = at(w / 2, 2);
    EXPECT_GT(top.b, top.r + 20);
    stbi_image_free(data);
}

// The size must agree with the 540 by 1170 that ExpectRunnerAndSky asserts; changing one means
// changing the other.
const std::vector<std::string> kFirstFrames = {"--frames", "30",   "--width", "540",
                                               "--height", "1170", "--seed",  "7"};

// Builds the complete argument list, with the caller's extra arguments after the shared ones.
std::vector<std::string> Screenshot(const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {KIVO_BINARY, "screenshot", "--out", out};
    args.insert(args.end(), kFirstFrames.begin(), kFirstFrames.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST_F(DesktopCommandsTest, ScreenshotShowsTheRunnerAndTheSkyUnderXvfb) {
    // Declared at test scope so that it outlives the child process that draws on its display. An
    // empty display name is the sign that there is no server to use, and the test is skipped.
    XvfbDisplay xvfb;
    if (xvfb.display().empty()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    auto env = kNoDisplay;
    env["DISPLAY"] = xvfb.display();
    const auto run = RunProcess(Screenshot(out_, {}), env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(out_), std::string::npos);
    // The absence of this text shows that the run did not take the OpenGL ES path, whose output
    // the next test requires to name it.
    EXPECT_EQ(run.out.find("OpenGL ES"), std::string::npos) << run.out;
    ExpectRunnerAndSky(out_);
}

// The phone's path: OpenGL ES 3 through EGL with no display at all.
TEST_F(DesktopCommandsTest, ScreenshotThroughOpenGlEsShowsTheRunnerAndTheSkyOffscreen) {
    // The flag and the environment variable are tried separately, each with a fresh environment
    // and argument list, so neither can pass on the strength of the other.
    for (const char* how : {"--gles", "KIVO_GLES=1"}) {
        SCOPED_TRACE(how);
        auto env = kNoDisplay;
        std::vector<std::string> extra;
        if (std::string(how) == "--gles") {
            extra.push_back(how);
        } else {
            env["KIVO_GLES"] = "1";
        }
        const auto run = RunProcess(Screenshot(out_, extra), env);
        // A skip needs a failed run whose message names OpenGL ES 3.0 and also has one of the two
        // phrases; other failures go on to the assertion below. GTEST_SKIP returns from the whole
        // test, so a skip in the first pass leaves out the second.
        if (run.status != 0 && run.err.find("OpenGL ES 3.0") != std::string::npos &&
            (run.err.find("cannot create") != std::string::npos ||
             run.err.find("not available") != std::string::npos)) {
            GTEST_SKIP() << "no OpenGL ES context: " << run.err;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("OpenGL ES 3"), std::string::npos) << run.out;
        ExpectRunnerAndSky(out_);
    }
}

TEST_F(DesktopCommandsTest, ScreenshotDrawsOffscreenWithoutAnyDisplay) {
    const auto run = RunProcess({KIVO_BINARY, "screenshot", "--out", out_, "--frames", "1",
                                 "--width", "90", "--height", "195"},
                                kNoDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(out_.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    // With one frame drawn, the check is that a decodable picture of the requested size comes out,
    // not what it shows.
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 195);
    stbi_image_free(data);
}

TEST_F(DesktopCommandsTest, ScreenshotShowsACourseBlock) {
    const auto run =
        RunProcess({KIVO_BINARY, "screenshot", "--out", out_, "--frames", "2", "--width", "180",
                    "--height", "390", "--scene", "Course/zapper_strips"},
                   kNoDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(out_.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    // The zapper strips are yellow and black, the arches that kill on touch red.
    int yellow = 0;
    int red = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = data + static_cast<size_t>(i) * 3;
        // The two ranges cannot overlap, as yellow needs green above 160 and red needs it below
        // 90. For example, (230, 190, 40) counts as yellow and (220, 50, 60) as red.
        yellow += p[0] > 200 && p[1] > 160 && p[2] < 100;
        red += p[0] > 180 && p[1] < 90 && p[2] < 120;
    }
    // At 180 by 390 the picture has 70200 pixels, so yellow must exceed 117 and red 702.
    EXPECT_GT(yellow, w * h / 600) << "yellow pixels: " << yellow;
    EXPECT_GT(red, w * h / 100) << "red pixels: " << red;
    stbi_image_free(data);
}

// The desktop entry's icon: an orange character in the middle of a
// transparent square; a name that is no character is an error.
TEST_F(DesktopCommandsTest, ScreenshotDrawsACharacterIconOnATransparentSquare) {
    const auto run =
        RunProcess({KIVO_BINARY, "screenshot", "--out", out_, "--icon", "Orange"}, kNoDisplay);
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(out_.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    // Loading with 4 channels would supply an alpha byte even for a file without one, so this
    // check on n is what shows that the PNG itself stores alpha.
    EXPECT_EQ(n, 4);
    auto at = [&](int x, int y) { return data + (static_cast<size_t>(y) * w + x) * 4; };
    EXPECT_EQ(at(0, 0)[3], 0);
    EXPECT_EQ(at(w - 1, h - 1)[3], 0);
    int orange = 0;
    // For the 256 pixel square this covers rows 64 to 127 and columns 64 to 191, which is 8192
    // pixels; more than 65536 / 20 = 3276 of them must be orange.
    for (int y = h / 4; y < h / 2; ++y) {
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            const unsigned char* p = at(x, y);
            orange += p[3] > 200 && p[0] > 180 && p[1] > 60 && p[1] < 170 && p[2] < 80;
        }
    }
    EXPECT_GT(orange, w * h / 20) << "orange pixels: " << orange;
    stbi_image_free(data);

    const auto unknown =
        RunProcess({KIVO_BINARY, "screenshot", "--out", out_, "--icon", "Potato"}, kNoDisplay);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no character is named \"Potato\""), std::string::npos)
        << unknown.err;
}

TEST_F(DesktopCommandsTest, AnUnknownSceneOrBlockIsAnErrorMessage) {
    for (const char* scene : {"Nowhere", "Course/nowhere"}) {
        const auto run = RunProcess(
            {KIVO_BINARY, "screenshot", "--out", out_, "--frames", "1", "--scene", scene},
            kNoDisplay);
        EXPECT_EQ(run.status, 1) << scene;
        // Leaving off the first letter lets one search match both "Nowhere" and "nowhere".
        EXPECT_NE(run.err.find("owhere"), std::string::npos) << run.err;
    }
}

TEST_F(DesktopCommandsTest, PlayWithoutADisplayPointsToTheSimulator) {
    // The empty string stands for no argument at all and is not passed on, so the bare executable
    // must fail in the same way as "play".
    for (const char* args : {"play", ""}) {
        std::vector<std::string> argv = {KIVO_BINARY};
        if (*args) {
            argv.push_back(args);
        }
        const auto run = RunProcess(argv, kNoDisplay);
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("kivo sim"), std::string::npos) << run.err;
    }
}

TEST_F(DesktopCommandsTest, HelpStillPrintsTheCommands) {
    const auto run = RunProcess({KIVO_BINARY, "--help"}, kNoDisplay);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("play"), std::string::npos);
    EXPECT_NE(run.out.find("screenshot"), std::string::npos);
}

TEST_F(DesktopCommandsTest, ScreenshotNeedsAnOutputFile) {
    const auto run = RunProcess({KIVO_BINARY, "screenshot"}, kNoDisplay);
    // A missing required option exits with 2, unlike the unknown names and the missing display
    // above, which exit with 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--out"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kivo
