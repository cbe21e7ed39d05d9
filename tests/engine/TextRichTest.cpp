/*
 * Follows rich text from its markup to its place on a line. The parameterised suite parses each
 * string with ParseRichText and compares the runs with a list written by hand; the label test
 * reaches the runs through TextLabel::Runs instead. The layout tests hand parsed runs to
 * TextRenderer::Lay and look at the positions and sizes of the pieces, and at the count of texts
 * rendered. The last test names font files that do not exist before it builds its renderer, and
 * expects an empty layout and a single log entry.
 */
#include "engine/platform.h"
#include "engine/render.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::ParseRichText;
using engine::TextRun;
using engine::TextStyle;

namespace {

// The style that text outside every tag must come back with, and the one a closing tag returns to.
const TextStyle kBase{Color::White(), 36, false};
const Color kRed{1, 0, 0, 1};
// Alpha 128 is the byte 80 in the tag #00FF0080, about 0.502.
const Color kHalfGreen = Color::FromRgb255(0, 255, 0, 128);

// The defaults repeat the size and weight of kBase, so a case names only what its tags change. The
// two must be kept in step.
TextStyle With(Color c, float size = 36, bool bold = false) { return {c, size, bold}; }

// The name becomes the end of the googletest name, so it has to be unique and made of letters,
// digits or underscores. The runs stand in text order, and an empty list means that no run may
// come back.
struct RichCase {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};

class RichText : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichText, SplitsIntoRuns) {
    const RichCase& c = GetParam();
    std::vector<TextRun> runs = ParseRichText(c.text, kBase);
    // Stops here when the counts differ, since the loop indexes both lists by the size of one.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << "run " << i << " of " << c.text;
        EXPECT_EQ(runs[i].style.size, c.runs[i].style.size) << "run " << i << " of " << c.text;
        EXPECT_EQ(runs[i].style.bold, c.runs[i].style.bold) << "run " << i << " of " << c.text;
        // A tolerance of 0.001 forgives rounding but is finer than one byte step (1/255 is about
        // 0.004), so a colour that is one step off still fails.
        const Color &got = runs[i].style.color, &want = c.runs[i].style.color;
        EXPECT_NEAR(got.r, want.r, 1e-3) << "run " << i << " of " << c.text;
        EXPECT_NEAR(got.g, want.g, 1e-3) << "run " << i << " of " << c.text;
        EXPECT_NEAR(got.b, want.b, 1e-3) << "run " << i << " of " << c.text;
        EXPECT_NEAR(got.a, want.a, 1e-3) << "run " << i << " of " << c.text;
    }
}

// Tags stack: in Nested, "c" is bold, red and 10 high, and closing the size brings back 36 while
// red and bold stay. A tag that cannot be read stays in the text and does not split the run, as
// does a closing tag that does not match the open one: in CloseOfAnotherKind the stray close is
// shown and bold goes on until its own close.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichText,
    ::testing::Values(
        RichCase{"Plain", "Coins: 12", {{"Coins: 12", kBase}}}, RichCase{"Empty", "", {}},
        RichCase{"HexColour", "a<color=#FF0000>b</color>c", {{"a", kBase}, {"b", With(kRed)}, {"c", kBase}}},
        RichCase{"HexWithAlpha", "<color=#00FF0080>x</color>", {{"x", With(kHalfGreen)}}},
        RichCase{"NamedColour", "<color=red>hot</color>", {{"hot", With(kRed)}}},
        RichCase{"QuotedValue", "<color=\"red\">hot</color>", {{"hot", With(kRed)}}},
        RichCase{"Size", "<size=72>BIG</size> small", {{"BIG", With(Color::White(), 72)}, {" small", kBase}}},
        RichCase{"Bold", "<b>Level</b> 3", {{"Level", With(Color::White(), 36, true)}, {" 3", kBase}}},
        RichCase{"Nested",
                 "<b>a<color=red>b<size=10>c</size>d</color>e</b>",
                 {{"a", With(Color::White(), 36, true)},
                  {"b", With(kRed, 36, true)},
                  {"c", With(kRed, 10, true)},
                  {"d", With(kRed, 36, true)},
                  {"e", With(Color::White(), 36, true)}}},
        RichCase{"LeftOpenRunsToTheEnd", "<b>bold to the end", {{"bold to the end", With(Color::White(), 36, true)}}},
        RichCase{"EmptyTagsLeaveNoRun", "<b></b>x", {{"x", kBase}}},
        RichCase{
            "NewlinesStayInTheText", "one\n<b>two</b>", {{"one\n", kBase}, {"two", With(Color::White(), 36, true)}}},
        // Malformed: shown as they are.
        RichCase{"UnknownTag", "<i>x</i>", {{"<i>x</i>", kBase}}},
        RichCase{"BadHex", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", kBase}}},
        RichCase{"ShortHex", "<color=#F00>x", {{"<color=#F00>x", kBase}}},
        RichCase{"UnknownColourName", "<color=blurple>x", {{"<color=blurple>x", kBase}}},
        RichCase{"EmptyValue", "<color=>x", {{"<color=>x", kBase}}},
        RichCase{"BadSize", "<size=big>x</size>", {{"<size=big>x</size>", kBase}}},
        RichCase{"NegativeSize", "<size=-4>x", {{"<size=-4>x", kBase}}},
        RichCase{"CloseWithoutOpen", "x</b>", {{"x</b>", kBase}}},
        RichCase{"CloseOfAnotherKind", "<b>x</color>y</b>", {{"x</color>y", With(Color::White(), 36, true)}}},
        RichCase{"UnclosedBracket", "a < b", {{"a < b", kBase}}},
        RichCase{"BracketBeforeATag", "1 <2 <b>x</b>", {{"1 <2 ", kBase}, {"x", With(Color::White(), 36, true)}}},
        RichCase{"LessThanAtTheEnd", "x<", {{"x<", kBase}}}),
    [](const auto& info) { return info.param.name; });

// The return value alone tells whether the name was found; the colour written to c is not
// compared.
TEST(ColourNames, KnownAndUnknown) {
    Color c;
    EXPECT_TRUE(engine::ColorFromName("grey", c));
    EXPECT_TRUE(engine::ColorFromName("gray", c));
    EXPECT_TRUE(engine::ColorFromName("yellow", c));
    EXPECT_FALSE(engine::ColorFromName("Red", c));  // names are lower case, as written in tags
    EXPECT_FALSE(engine::ColorFromName("", c));
}

// Runs takes its base style from the label's own size and colour. The same label is asked twice,
// so the richText flag has to be read on each call: off gives one plain run with the tags in it,
// on gives one bold run without them.
TEST(TextLabelRuns, PlainModeShowsTagsAsTyped) {
    engine::TextLabel label;
    label.text = "<b>x</b>";
    label.fontSize = 20;
    label.color = kRed;
    label.richText = false;
    auto runs = label.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_EQ(runs[0].style, With(kRed, 20));
    label.richText = true;
    runs = label.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style, With(kRed, 20, true));
}

// googletest builds the fixture anew for each test, so each one works with its own renderer. The
// window is tiny because only the numbers of a layout are looked at and nothing is drawn.
class TextLayout : public ::testing::Test {
protected:
    engine::Renderer renderer{32, 32};
    engine::TextRenderer& text() { return renderer.text(); }
};

TEST_F(TextLayout, LinesStackAndAlign) {
    // The wide line alone is the yardstick for the width and line height of the two-line layouts
    // below.
    auto one = text().Lay(ParseRichText("Wide line here", kBase), 1, engine::TextAlign::Left);
    auto two = text().Lay(ParseRichText("Wide line here\nab", kBase), 1, engine::TextAlign::Right);
    // One run with a newline in it gives two pieces, one for each line.
    ASSERT_EQ(two.pieces.size(), 2u);
    EXPECT_EQ(two.size.x, one.size.x);  // as wide as the widest line
    EXPECT_NEAR(two.size.y, 2 * one.size.y, 1);
    const auto& second = two.pieces[1];
    EXPECT_NEAR(second.position.x + second.size.x, two.size.x, 0.5);  // right-aligned
    EXPECT_GT(second.position.y, two.pieces[0].position.y);
    auto centred = text().Lay(ParseRichText("Wide line here\nab", kBase), 1, engine::TextAlign::Center);
    // The width left over beside the short line is split equally, so the piece starts at half of
    // it.
    EXPECT_NEAR(centred.pieces[1].position.x, (centred.size.x - centred.pieces[1].size.x) / 2, 0.5);
}

TEST_F(TextLayout, SizesScaleAndRunsShareABaseline) {
    auto small = text().Lay(ParseRichText("Hop", kBase), 1, engine::TextAlign::Left);
    auto doubled = text().Lay(ParseRichText("Hop", kBase), 2, engine::TextAlign::Left);
    // Glyph widths are rounded for each font size, so twice the size is not exactly twice the
    // width.
    EXPECT_NEAR(doubled.size.x, 2 * small.size.x, 3);
    auto mixed = text().Lay(ParseRichText("a<size=72>B</size>", kBase), 1, engine::TextAlign::Left);
    ASSERT_EQ(mixed.pieces.size(), 2u);
    // Bottoms of the glyph boxes differ by the descents only: the big run
    // starts higher, and the small one sits lower in the line.
    EXPECT_GT(mixed.pieces[0].position.y, mixed.pieces[1].position.y);
    // Runs on one line touch: the second starts exactly where the first ends.
    EXPECT_EQ(mixed.pieces[1].position.x, mixed.pieces[0].size.x);
}

TEST_F(TextLayout, SameTextIsRenderedOnce) {
    text().Lay(ParseRichText("Score 10", kBase), 1, engine::TextAlign::Left);
    // Taken after the first layout, so the test does not depend on what that one cost, only on
    // what the later ones add.
    int after = text().renders();
    text().Lay(ParseRichText("Score 10", With(kRed)), 1, engine::TextAlign::Left);  // colour is a tint
    EXPECT_EQ(text().renders(), after);
    text().Lay(ParseRichText("Score 11", kBase), 1, engine::TextAlign::Left);
    EXPECT_EQ(text().renders(), after + 1);
}

TEST(TextFonts, MissingFontDrawsNothingWithoutCrashing) {
    engine::TextRenderer::SetFontFiles("/nowhere/font.ttf", "/nowhere/bold.ttf");
    engine::Renderer renderer(32, 32);
    auto layout = renderer.text().Lay(ParseRichText("x", kBase), 1, engine::TextAlign::Left);
    // A different text from the first, so that a second failed attempt has its chance to log; the
    // log must still hold one entry.
    renderer.text().Lay(ParseRichText("y", kBase), 1, engine::TextAlign::Left);
    EXPECT_TRUE(layout.pieces.empty());
    const auto& log = engine::platform::Record().log;
    ASSERT_EQ(log.size(), 1u) << "said once";
    // The base style is not bold, so the regular font's path is the one to be named.
    EXPECT_NE(log[0].message.find("/nowhere/font.ttf"), std::string::npos);
}

}  // namespace
