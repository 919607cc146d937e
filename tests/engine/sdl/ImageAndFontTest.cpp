// [Sdl][Image][Font] Pictures decoded from PNG bytes (and broken bytes refused), and label text rendered in its colours with outline, shadow, alignment and line breaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "SdlTestSupport.h"
#include "engine_sdl/SdlFontRasterizer.h"
#include "engine_sdl/SdlImageIO.h"

using engine::Image;
using engine::TextStyle;
using namespace sdltest;

namespace {

// Tests using the Latin face do not check that it is installed and fail without it; the Korean and
// Japanese tests skip when their fonts are missing.
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kKoreanFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 3 x 2 picture with a distinct, partly transparent colour in every pixel.
Image sample() {
    Image img;
    img.width = 3;
    img.height = 2;
    // Four bytes a pixel, red, green, blue, alpha: 3 * 2 * 4 = 24 values. The alphas 40 and 128
    // would show up colours altered by multiplying with alpha on the way, and the last pixel is
    // fully transparent.
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40, 200, 100, 50, 128, 1, 2, 3, 0};
    return img;
}

// Goes through a temporary file because savePng writes to a path, and removes it once the bytes
// are in memory. A failed save is reported with EXPECT, since ASSERT cannot be used in a function
// that returns a value.
std::string samplePngBytes() {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kelo-sample-" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    EXPECT_TRUE(engine::savePng(sample(), path, error)) << error;
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

TEST(SdlImage, PngRoundTripKeepsEveryPixelAndItsAlpha) {
    engine::SdlImageDecoder decoder;
    Image out;
    ASSERT_TRUE(decoder.decode(samplePngBytes(), out));
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 2);
    const Image in = sample();
    // Fully transparent pixels may lose their colour; everything else must come back exactly.
    for (size_t i = 0; i < in.rgba.size(); i += 4) {
        // Alpha is compared even for the transparent pixel; just its colour is let off by the next
        // line.
        EXPECT_EQ(out.rgba[i + 3], in.rgba[i + 3]) << "pixel " << i / 4;
        if (in.rgba[i + 3] == 0) continue;
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(out.rgba[i + c], in.rgba[i + c]) << "pixel " << i / 4;
    }
}

TEST(SdlImage, BrokenBytesAreRefusedAndLeaveNoPicture) {
    engine::SdlImageDecoder decoder;
    const std::string png = samplePngBytes();
    std::string flipped = png;
    // Exclusive-or with a non-zero value is sure to change the byte. PNG keeps a checksum for each
    // chunk, so one damaged byte is enough for the file to be invalid.
    flipped[png.size() / 2] = char(flipped[png.size() / 2] ^ 0x5a);
    // In order: nothing at all, bytes of another kind, the bare eight-byte PNG signature, a file
    // cut off halfway, and a file of full length with one wrong byte.
    for (const std::string& bytes : {std::string(), std::string("not a picture at all"), png.substr(0, 8),
                                     png.substr(0, png.size() / 2), flipped}) {
        Image out;
        // A stale width gives the refused decode something to clear, so a picture left half set
        // would not pass unnoticed.
        out.width = 5;
        EXPECT_FALSE(decoder.decode(bytes, out)) << bytes.size() << " bytes";
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(out.rgba.empty());
    }
}

// How many pixels are within a small distance of `c` and mostly opaque.
int countColour(const Image& img, Rgb c, int tolerance = 24) {
    int n = 0;
    // Alpha of 200 or less is passed over, which drops the soft edges of letters. With the default
    // tolerance a wanted 255 accepts 231 to 255.
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        if (img.rgba[i + 3] > 200 && std::abs(img.rgba[i] - c.r) <= tolerance &&
            std::abs(img.rgba[i + 1] - c.g) <= tolerance && std::abs(img.rgba[i + 2] - c.b) <= tolerance)
            ++n;
    return n;
}

// The leftmost and rightmost columns holding visible pixels in rows [top, bottom).
std::pair<int, int> inkColumns(const Image& img, int top, int bottom) {
    // The start values lie outside the picture on opposite sides, so the first visible pixel sets
    // both. Rows without ink return {width, -1}, where the left is greater than the right.
    int lo = img.width, hi = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + 3] > 128) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

// Shares one base style among the font tests. The rasterizer is a member, so each test starts with
// a new one and without fallback fonts set by another.
class SdlFont : public ::testing::Test {
protected:
    static TextStyle style(const char* font = kLatinFont) {
        TextStyle s;
        s.fontFile = font;
        s.fontSize = 40;
        // Pure opaque red is easy to count and cannot be confused with the blue and green used for
        // outline and shadow.
        s.textColor = {255, 0, 0, 255};
        return s;
    }
    engine::SdlFontRasterizer fonts_;
};

TEST_F(SdlFont, OutlinedLabelHasPixelsOfBothColoursAndIsWiderByTheOutline) {
    TextStyle plain = style();
    Image bare;
    ASSERT_TRUE(fonts_.render("Kelo", plain, bare));
    TextStyle outlined = plain;
    // An outline of 3 adds 3 pixels on each of the four sides, hence the 6 more in width and in
    // height expected below.
    outlined.outlineSize = 3;
    outlined.outlineColor = {0, 0, 255, 255};
    Image out;
    ASSERT_TRUE(fonts_.render("Kelo", outlined, out));
    EXPECT_GT(countColour(out, {255, 0, 0}), 100);
    EXPECT_GT(countColour(out, {0, 0, 255}), 100);
    // Without an outline there is no blue, so the blue counted above can come from the outline
    // alone.
    EXPECT_EQ(countColour(bare, {0, 0, 255}), 0);
    EXPECT_EQ(out.width, bare.width + 6);
    EXPECT_EQ(out.height, bare.height + 6);
}

TEST_F(SdlFont, ShadowFallsBelowAndRightOfTheLetters) {
    TextStyle s = style();
    s.textColor = {255, 255, 255, 255};
    s.shadow = true;
    s.shadowOffset = {4, -4};  // design units, y up: down and to the right
    s.shadowColor = {0, 255, 0, 255};
    Image out;
    ASSERT_TRUE(fonts_.render("I", s, out));
    // The letter's vertical stroke leaves its shadow as a green strip on its right.
    int whiteRight = -1, greenRight = -1;
    // The middle row crosses the stem of the letter, away from its ends, where the shadow is also
    // shifted downwards.
    const int row = out.height / 2;
    for (int x = 0; x < out.width; ++x) {
        const Rgb p = pixel(out, x, row);
        const uint8_t a = out.rgba[(size_t(row) * size_t(out.width) + size_t(x)) * 4 + 3];
        // Faint pixels are skipped, as their blended colours would blur where white or green ends.
        if (a < 200) continue;
        // The scan runs left to right, so each variable ends up with the last column of its
        // colour.
        if (near(p, {255, 255, 255}, 30)) whiteRight = x;
        if (near(p, {0, 255, 0}, 30)) greenRight = x;
    }
    ASSERT_GE(whiteRight, 0);
    // The shadow is the same stem moved 4 to the right: if white ends at column 10, green must end
    // at 14.
    EXPECT_EQ(greenRight, whiteRight + 4);
    EXPECT_GT(countColour(out, {0, 255, 0}), 20);
}

TEST_F(SdlFont, LineBreaksStackLinesAndAlignmentPlacesTheShortOne) {
    TextStyle s = style();
    Image one;
    // The long line alone gives the width and the single-line height that the two-line pictures
    // are measured against.
    ASSERT_TRUE(fonts_.render("WWWW", s, one));
    for (TextStyle::Align align : {TextStyle::Align::Left, TextStyle::Align::Center, TextStyle::Align::Right}) {
        s.align = align;
        Image two;
        ASSERT_TRUE(fonts_.render("I\nWWWW", s, two));
        EXPECT_EQ(two.width, one.width);
        // One and a half times the height proves a second line without fixing the exact line
        // spacing.
        EXPECT_GT(two.height, one.height * 3 / 2);
        const auto [lo, hi] = inkColumns(two, 0, two.height / 2);  // the short first line
        // The letter is far narrower than the four wide ones, so its ink must end in the first
        // quarter, sit within 4 pixels of the middle, or begin in the last quarter.
        switch (align) {
            case TextStyle::Align::Left: EXPECT_LT(hi, two.width / 4); break;
            case TextStyle::Align::Center: EXPECT_NEAR((lo + hi) / 2, two.width / 2, 4); break;
            case TextStyle::Align::Right: EXPECT_GT(lo, two.width * 3 / 4); break;
        }
    }
}

TEST_F(SdlFont, LongTextWrapsAtTheLineWidth) {
    TextStyle s = style();
    Image single;
    ASSERT_TRUE(fonts_.render("one two three four", s, single));
    // Half the natural width cannot hold the text on one line, so it has to break at least once,
    // which the doubled height below confirms.
    s.maxLineWidth = float(single.width) / 2;
    Image wrapped;
    ASSERT_TRUE(fonts_.render("one two three four", s, wrapped));
    EXPECT_LE(wrapped.width, single.width / 2);
    EXPECT_GE(wrapped.height, single.height * 2);
}

TEST_F(SdlFont, KoreanTextRendersInAKoreanFont) {
    if (!std::filesystem::exists(kKoreanFont)) GTEST_SKIP() << "no Korean font installed";
    Image out;
    ASSERT_TRUE(fonts_.render("켈로 켈로", style(kKoreanFont), out));
    EXPECT_GT(countColour(out, {255, 0, 0}), 200);
    // A Korean word wider than the line breaks between its syllables.
    TextStyle narrow = style(kKoreanFont);
    // The text below has no spaces and six syllables, against four and a space in the picture this
    // limit is taken from, so breaking at spaces alone could not make it fit.
    narrow.maxLineWidth = float(out.width) / 3;
    Image wrapped;
    ASSERT_TRUE(fonts_.render("켈로켈로켈로", narrow, wrapped));
    // The extra pixel allows for a limit that is not whole: a width of 100 gives a limit of 33.3
    // and a bound of 34.
    EXPECT_LE(wrapped.width, out.width / 3 + 1);
    EXPECT_GT(wrapped.height, out.height);
}

TEST_F(SdlFont, JapaneseTextFallsBackOnAFaceThatHasIt) {
    // The game's Korean face has kana and most kanji, but not these two.
    constexpr const char* kGameFont = "/usr/share/fonts/truetype/nanum/NanumBarunGothicBold.ttf";
    constexpr const char* kJapaneseFont = "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";
    constexpr const char* kText = "読込中です";
    if (!std::filesystem::exists(kGameFont) || !std::filesystem::exists(kJapaneseFont))
        GTEST_SKIP() << "no Korean or Japanese font installed";
    Image direct, withoutFallback, fallen, korean, koreanDirect;
    ASSERT_TRUE(fonts_.render(kText, style(kJapaneseFont), direct));
    // Drawn before any fallback is set, as the picture the game's face makes by itself.
    ASSERT_TRUE(fonts_.render(kText, style(kGameFont), withoutFallback));
    // The first path does not exist, so the search must pass over a missing font and go on to the
    // next.
    fonts_.setFallbackFonts({"/no/such/font.ttf", kJapaneseFont});
    ASSERT_TRUE(fonts_.render(kText, style(kGameFont), fallen));
    EXPECT_EQ(fallen.rgba, direct.rgba) << "the whole text is drawn in the face that has every character";
    // If both faces gave the same picture, the match above would prove nothing.
    EXPECT_NE(withoutFallback.rgba, direct.rgba);
    // Text the label's own face can draw stays in that face.
    ASSERT_TRUE(fonts_.render("켈로 おはよう", style(kGameFont), korean));
    // Clearing the list on the same rasterizer gives the reference picture, which also needs the
    // change of list to take effect at once.
    fonts_.setFallbackFonts({});
    ASSERT_TRUE(fonts_.render("켈로 おはよう", style(kGameFont), koreanDirect));
    EXPECT_EQ(korean.rgba, koreanDirect.rgba);
}

// Missing characters are not the sole reason to change face. Kana with Hangul beside it stays in
// the label's face in the test above, while this text, which has kana and no Hangul, must move to
// the fallback.
TEST_F(SdlFont, JapaneseTextIsDrawnInTheJapaneseFaceEvenWhereTheKoreanFaceHasItsKana) {
    // The Korean face's own kana draw the long-vowel mark as a hairline and leave gaps inside words.
    constexpr const char* kGameFont = "/usr/share/fonts/truetype/nanum/NanumBarunGothicBold.ttf";
    constexpr const char* kJapaneseFont = "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";
    constexpr const char* kText = "ゲームを終了しますか？";
    if (!std::filesystem::exists(kGameFont) || !std::filesystem::exists(kJapaneseFont))
        GTEST_SKIP() << "no Korean or Japanese font installed";
    Image direct, korean, chosen;
    ASSERT_TRUE(fonts_.render(kText, style(kJapaneseFont), direct));
    // Rendered while the fallback list is still empty, so this is the label's own face at work.
    ASSERT_TRUE(fonts_.render(kText, style(kGameFont), korean));
    fonts_.setFallbackFonts({kJapaneseFont});
    ASSERT_TRUE(fonts_.render(kText, style(kGameFont), chosen));
    fonts_.setFallbackFonts({});
    EXPECT_NE(korean.rgba, direct.rgba) << "the Korean face draws this text itself";
    EXPECT_EQ(chosen.rgba, direct.rgba) << "a Japanese text goes to the Japanese face";
}

TEST_F(SdlFont, MissingFontFailsWithAnEmptyPicture) {
    Image out;
    // A missing font is a failure and returns false, unlike empty text, which succeeds with an
    // empty picture.
    EXPECT_FALSE(fonts_.render("Kelo", style("/no/such/font.ttf"), out));
    EXPECT_TRUE(out.empty());
    // Asking again answers the same without trying to open the file each time.
    EXPECT_FALSE(fonts_.render("Kelo", style("/no/such/font.ttf"), out));
}

// Returning true does not promise pixels: a caller must still be ready for an empty picture.
TEST_F(SdlFont, EmptyTextIsAnEmptyPicture) {
    Image out;
    EXPECT_TRUE(fonts_.render("", style(), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(SdlFont, TransparentTextColourMakesFaintLetters) {
    TextStyle s = style();
    s.textColor = {255, 0, 0, 128};
    Image out;
    ASSERT_TRUE(fonts_.render("Kelo", s, out));
    int maxAlpha = 0;
    // Starting at 3 and stepping by 4 visits the alpha bytes alone. The strongest one is the
    // inside of a stroke, where the text colour's 128 should arrive whole, give or take rounding.
    for (size_t i = 3; i < out.rgba.size(); i += 4) maxAlpha = std::max(maxAlpha, int(out.rgba[i]));
    EXPECT_NEAR(maxAlpha, 128, 2);
}

}  // namespace
