// [Drawing][LineBreak] Lines of a paragraph: by words, by characters for a long word, and never a
// Japanese closing mark, small kana or long-vowel mark at the start of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LineBreak.h"
#include "engine/Utf8.h"

namespace {

// Every character ten pixels wide, a space too.
int tenPerCharacter(const std::string& text) { return int(engine::utf8CodePoints(text).size()) * 10; }

std::vector<std::string> lines(const std::string& paragraph, int maxWidth) {
    std::vector<std::string> out;
    engine::breakParagraph(paragraph, maxWidth, tenPerCharacter, out);
    return out;
}

TEST(LineBreak, ParagraphsBreakBetweenWordsThenBetweenCharacters) {
    const struct {
        const char* paragraph;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits on one", 200, {"fits on one"}},
        {"no width given", 0, {"no width given"}},
        {"two words here", 90, {"two words", "here"}},
        {"unbreakableword", 50, {"unbre", "akabl", "eword"}},
        {"ゲームを終了します", 40, {"ゲームを", "終了しま", "す"}},
        {"ゲーム", 10, {"ゲー", "ム"}},
        {"保存できません。ゲーム", 70, {"保存できません。", "ゲーム"}},
        {"ちょっと", 10, {"ちょっ", "と"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.paragraph, c.width), c.lines) << c.paragraph << " in " << c.width;
}

TEST(LineBreak, MarksThatKeepToThePreviousCharacter) {
    for (char32_t c : {U'、', U'。', U'ー', U'ッ', U'ょ', U'」', U'？', U'！'})
        EXPECT_TRUE(engine::keepsToThePreviousCharacter(c)) << int(c);
    for (char32_t c : {U'ゲ', U'「', U'し', U'終', U'A', U'켈'})
        EXPECT_FALSE(engine::keepsToThePreviousCharacter(c)) << int(c);
}

}  // namespace
