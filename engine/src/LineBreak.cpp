// Greedy line breaking by words, then by characters, with the Japanese rule against line-initial marks.
#include "engine/LineBreak.h"

#include <algorithm>
#include <string_view>

#include "engine/Utf8.h"

namespace engine {

bool keepsToThePreviousCharacter(char32_t c) {
    static constexpr std::u32string_view kMarks =
        U"、。，．・：；？！ー―…‥）」』］｝〕〉》】〙〗〟’”ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻ゝゞヽヾ゛゜,.!?)]}";
    return kMarks.find(c) != std::u32string_view::npos;
}

namespace {

// The character at byte `i` of `text`: its bytes, and the code point (0 for a broken byte).
std::pair<std::string, char32_t> characterAt(const std::string& text, size_t i) {
    const size_t n = std::max<size_t>(1, utf8SequenceLength(std::string_view(text).substr(i)));
    const std::string bytes = text.substr(i, n);
    const std::vector<char32_t> points = utf8CodePoints(bytes);
    return {bytes, points.empty() ? char32_t(0) : points.front()};
}

// Breaks a word wider than a line between its characters, continuing `line`.
void breakWord(const std::string& word, int maxWidth, const TextWidth& width, std::string& line,
               std::vector<std::string>& lines) {
    for (size_t i = 0; i < word.size();) {
        const auto [bytes, point] = characterAt(word, i);
        const std::string longer = line + bytes;
        if (!line.empty() && width(longer) > maxWidth && !keepsToThePreviousCharacter(point)) {
            lines.push_back(line);
            line = bytes;
        } else {
            line = longer;
        }
        i += bytes.size();
    }
}

}  // namespace

void breakParagraph(const std::string& paragraph, int maxWidth, const TextWidth& width, std::vector<std::string>& lines) {
    if (maxWidth <= 0 || width(paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    size_t start = 0;
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (width(joined) <= maxWidth) {
            line = joined;
        } else {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            breakWord(word, maxWidth, width, line, lines);
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
}

}  // namespace engine
