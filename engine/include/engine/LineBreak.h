// Where a paragraph of text breaks into lines of a given width: between words, and between the
// characters of a word that alone is wider than a line (Japanese has no spaces).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The width in pixels of a piece of text, as the face will draw it.
using TextWidth = std::function<int(const std::string&)>;

// Appends the lines of `paragraph` (no line breaks inside) to `lines`, each at most `maxWidth`
// wide where a break is allowed; `maxWidth` 0 or less keeps the paragraph whole. A break between
// characters never leaves a closing mark, a small kana or the long-vowel mark at the start of a line.
void breakParagraph(const std::string& paragraph, int maxWidth, const TextWidth& width, std::vector<std::string>& lines);

// True for a character that may not begin a line: closing brackets and punctuation, small kana,
// the long-vowel mark and the iteration marks.
bool keepsToThePreviousCharacter(char32_t c);

}  // namespace engine
