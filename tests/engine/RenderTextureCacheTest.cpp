/*
 * Exercises the texture cache, which turns SVG and PNG files into textures for a wanted size on
 * screen. With exact sizes off, the wanted longer side is rounded up to a step; with them on it is
 * used nearly as given. EndFrame moves the cache's clock forward, which decides when idle pictures
 * go and when a new exact size is made. The fixtures build on one another: the base writes the
 * pictures, one derived fixture turns exact sizes on and another adds a directory that outlives a
 * renderer. Counters of rasterisations, textures and disk hits show reuse, which the returned
 * picture alone would not.
 */
#include "engine/render.h"
#include "tests/engine/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace render_test;
using engine::TextureCache;

namespace {

// A wanted size goes to the next step that is not smaller, so 16 stays 16 while 17 becomes 32.
// There are steps between powers of two: 129 gives 192 and 257 gives 384. The ends are clamped, 0
// up to 16 and 100000 down to 4096, so a caller can get less than it wanted.
TEST(TextureSizeSteps, RoundUpToAFewSizes) {
    struct Case {
        float wanted;
        int step;
    };
    for (Case c : {Case{0, 16}, Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{100, 128}, Case{129, 192}, Case{257, 384},
                   Case{1081, 1536}, Case{4096, 4096}, Case{100000, 4096}})
        EXPECT_EQ(TextureCache::SizeStep(c.wanted), c.step) << "wanted " << c.wanted;
}

class TextureCacheTest : public ::testing::Test {
protected:
    TextureCacheTest() : renderer(16, 16) {
        cache().SetExactSizes(false);  // sizes in steps, as for an accelerated renderer
        assets.WriteText("wide.svg",
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" stroke-width=\"3\">"
                         "<rect width=\"200\" height=\"100\" fill=\"#00ff00\"/></svg>");
        // Has a viewBox but no width or height, so its size of 30 by 60 has to come from the
        // viewBox.
        assets.WriteText("boxed.svg",
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 60\">"
                         "<rect width=\"30\" height=\"60\" fill=\"#00ff00\"/></svg>");
        // Two tiles of 8 pixels side by side, which makes a picture of 16 by 8.
        assets.WriteTilesPng("strip.png", {kRed, kBlue}, 8);
    }
    Assets assets;
    engine::Renderer renderer;
    TextureCache& cache() { return renderer.textures(); }
};

TEST_F(TextureCacheTest, SvgIsRasterisedAtTheSizeOnScreenKeepingItsShape) {
    // The wanted size applies to the longer side: 100 goes up to the step 128, and the 2:1 shape
    // then gives a height of 64. fileSize still reports the 200 by 100 of the file.
    engine::Texture t = cache().Get("wide.svg", 100);
    ASSERT_TRUE(t);
    EXPECT_EQ(t.width, 128);
    EXPECT_EQ(t.height, 64);
    EXPECT_EQ(t.fileSize, (engine::Vec2{200, 100}));
    // Here the height is the longer side, so 300 becomes 384 high and 192 wide.
    engine::Texture tall = cache().Get("boxed.svg", 300);
    EXPECT_EQ(tall.width, 192);
    EXPECT_EQ(tall.height, 384);
    EXPECT_EQ(cache().FileSize("boxed.svg"), (engine::Vec2{30, 60}));
}

TEST_F(TextureCacheTest, SizesWithinAStepOrBelowALargerTextureReuseIt) {
    cache().Get("wide.svg", 100);
    // 100 and 120 both round up to 128, so the second call finds the first texture.
    cache().Get("wide.svg", 120);
    EXPECT_EQ(cache().rasterisations(), 1);
    engine::Texture big = cache().Get("wide.svg", 300);  // grows: once more
    EXPECT_EQ(cache().rasterisations(), 2);
    EXPECT_EQ(big.width, 384);
    engine::Texture again = cache().Get("wide.svg", 200);  // 256 wanted, the 384 one serves
    EXPECT_EQ(again.texture, big.texture);
    EXPECT_EQ(cache().rasterisations(), 2);
    cache().Get("wide.svg", 20);  // far smaller: its own, so it is not drawn from a huge one
    EXPECT_EQ(cache().rasterisations(), 3);
}

TEST_F(TextureCacheTest, PngIsLoadedOnceAtItsOwnSize) {
    // The wanted size does not matter for a PNG: 10 and 1000 both give the 16 by 8 picture, and
    // loading it does not count as a rasterisation.
    engine::Texture a = cache().Get("strip.png", 10);
    engine::Texture b = cache().Get("strip.png", 1000);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.width, 16);
    EXPECT_EQ(a.height, 8);
    EXPECT_EQ(cache().rasterisations(), 0);
}

TEST_F(TextureCacheTest, IdleSvgTexturesAreFreedAndComeBackWhenNeeded) {
    cache().Get("wide.svg", 100);
    cache().Get("strip.png", 0);
    // Runs one frame more than kIdleFrames, so the SVG is past the limit however the boundary
    // frame is counted.
    for (int i = 0; i <= TextureCache::kIdleFrames; ++i) cache().EndFrame();
    EXPECT_EQ(cache().textureCount(), 1u);  // the PNG stays
    EXPECT_TRUE(cache().Get("wide.svg", 100));
    // The count was 1 before the texture was freed, so 2 proves that it was drawn again.
    EXPECT_EQ(cache().rasterisations(), 2);
}

TEST_F(TextureCacheTest, BadFilesGiveNoTexture) {
    assets.WriteText("garbage.svg", "this is not an svg");
    ::testing::internal::CaptureStderr();
    // Failure is an empty Texture that tests false, not an exception. The log must name the file,
    // as the caller learns nothing else about the cause.
    EXPECT_FALSE(cache().Get("garbage.svg", 64));
    EXPECT_FALSE(cache().Get("absent.png", 64));
    EXPECT_FALSE(cache().Get("", 64));
    EXPECT_EQ(cache().FileSize("absent.png"), (engine::Vec2{0, 0}));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("garbage.svg"), std::string::npos);
    EXPECT_NE(log.find("absent.png"), std::string::npos);
}

// The software renderer's cache: pictures at the very size drawn.
class ExactTextureCacheTest : public TextureCacheTest {
protected:
    ExactTextureCacheTest() {
        // The base constructor has already run and turned exact sizes off, so this call has the
        // last word.
        cache().SetExactSizes(true);
        assets.WriteText("clear.svg",
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                         "<rect width=\"20\" height=\"10\" fill=\"#00ff00\"/></svg>");
    }
};

TEST_F(ExactTextureCacheTest, RasterisesAtTheSizeDrawnAndReusesItUpToAPixelLarger) {
    engine::Texture t = cache().Get("wide.svg", 100);
    EXPECT_EQ(t.width, 100);
    EXPECT_EQ(t.height, 50);
    // A slightly smaller request is served by the texture of 100, and so is 99.995, which would
    // round to the same 100 pixels.
    EXPECT_EQ(cache().Get("wide.svg", 99.2f).texture, t.texture);
    EXPECT_EQ(cache().Get("wide.svg", 99.995f).texture, t.texture);  // float dust is not a new size
    EXPECT_EQ(cache().rasterisations(), 1);
    // A new exact size is made only after this many frames. Asking for 130 at once could give a
    // stepped size instead, as the growing picture in the next test shows.
    for (int i = 0; i < TextureCache::kExactRetryFrames; ++i) cache().EndFrame();
    engine::Texture bigger = cache().Get("wide.svg", 130);
    EXPECT_EQ(bigger.width, 130);
    EXPECT_EQ(cache().rasterisations(), 2);
}

// A picture that keeps changing size (a tween) must not be rasterised every
// frame, nor leave a copy of every size it passed through.
TEST_F(ExactTextureCacheTest, APictureThatKeepsGrowingIsRasterisedExactlyOnlyNowAndThen) {
    // Long enough for three exact rasterisations, one in each stretch of kExactRetryFrames, while
    // the wanted size grows by one pixel a frame.
    const int frames = 3 * TextureCache::kExactRetryFrames;
    for (int i = 0; i < frames; ++i) {
        EXPECT_TRUE(cache().Get("wide.svg", 100.0f + float(i)));
        cache().EndFrame();
    }
    // Three exact sizes, and the steps 128 and 192 between them.
    EXPECT_EQ(cache().rasterisations(), 5);
    // Five pictures were made but at most three may remain, so outgrown sizes must be dropped
    // along the way.
    EXPECT_LE(cache().textureCount(), 3u);
}

TEST_F(ExactTextureCacheTest, APictureWithoutASeeThroughPixelIsOpaque) {
    EXPECT_TRUE(cache().Get("wide.svg", 100).opaque);
    EXPECT_FALSE(cache().Get("clear.svg", 20).opaque);  // its lower half is empty
    EXPECT_TRUE(cache().Get("strip.png", 0).opaque);
}

// Pictures kept on disk between runs, keyed by what the file holds.
class PictureCacheTest : public TextureCacheTest {
protected:
    // The directory is set for the whole program and not on one cache, so the destructor sets it
    // again. That body runs before the base's assets are destroyed, so the setting does not
    // outlive the folder.
    PictureCacheTest() { engine::SetPictureCacheDir((assets.dir() / "cache").string()); }
    ~PictureCacheTest() override { engine::SetPictureCacheDir(""); }
    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        // The iterator throws if the directory does not exist, so call this only after a picture
        // has been stored. The order of the files is unspecified.
        for (auto& f : std::filesystem::directory_iterator(assets.dir() / "cache")) files.push_back(f.path());
        return files;
    }
    // A later run: a fresh renderer and cache.
    engine::Texture FromAFreshCache(const std::string& file, float wanted, int* hits) {
        engine::Renderer later(16, 16);
        // Must match the first cache's setting: both then want 128 for a request of 100, and so
        // look for the same stored picture.
        later.textures().SetExactSizes(false);
        engine::Texture t = later.textures().Get(file, wanted);
        *hits = later.textures().diskCacheHits();
        return {nullptr, t.width, t.height, t.fileSize, t.opaque};  // the texture goes with its renderer
    }
};

TEST_F(PictureCacheTest, ALaterRunReadsThePictureBackUntilTheFileChanges) {
    cache().Get("wide.svg", 100);
    EXPECT_EQ(cache().diskCacheHits(), 0);
    ASSERT_EQ(Files().size(), 1u);
    int hits = 0;
    engine::Texture again = FromAFreshCache("wide.svg", 100, &hits);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(again.width, 128);
    EXPECT_EQ(again.height, 64);
    EXPECT_TRUE(again.opaque);
    // Same name, other content: another picture, not the old one.
    assets.WriteText("wide.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                     "<rect width=\"100\" height=\"100\" fill=\"#00ff00\"/></svg>");
    engine::Texture changed = FromAFreshCache("wide.svg", 100, &hits);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(changed.opaque);  // its right half is empty now
    // The new content is stored beside the old picture and does not replace it.
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(PictureCacheTest, ACutShortCacheFileIsMadeAfresh) {
    cache().Get("wide.svg", 100);
    ASSERT_EQ(Files().size(), 1u);
    std::filesystem::path file = Files().front();
    uintmax_t whole = std::filesystem::file_size(file);
    // The name still matches the SVG's content, but half the data is gone, so a lookup by name
    // alone would accept it.
    std::filesystem::resize_file(file, whole / 2);
    int hits = 0;
    engine::Texture t = FromAFreshCache("wide.svg", 100, &hits);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(t.width, 128);
    EXPECT_TRUE(t.opaque);
    // The picture was written again under the same name at its full length, so the next run can
    // read it.
    EXPECT_EQ(std::filesystem::file_size(file), whole);
}

}  // namespace
