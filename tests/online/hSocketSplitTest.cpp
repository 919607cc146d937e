// Split: fields cut at a separator byte, empty ones kept, at most thirty.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "online/hSocket.h"

namespace {

// Gives one text and separator to Split per case and compares the whole result. The size must be
// 30 whatever the text holds, so a case lists just its leading fields and the test expects the
// rest to be empty. The two number helpers build the long cases on either side of that limit, one
// as text and one as the fields it should give.
struct SplitCase {
    const char* label;
    std::string text;
    // An int, so the high byte can be given as 255 even where a plain char holding the same byte
    // is negative.
    int separator;
    std::vector<std::string> leading;  // the fields expected first; every later one is empty
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.label; }

class SocketSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SocketSplit, GivesTheFieldsBeforeEachSeparatorThenEmptyOnes) {
    const SplitCase& c = GetParam();
    const hSocket::Fields fields = hSocket::Split(c.text, c.separator);
    ASSERT_EQ(fields.size(), 30u);
    for (size_t i = 0; i < fields.size(); ++i) {
        // For "E", "1", "", "7" the indexes 0 to 3 come from the list and 4 to 29 must be empty.
        const std::string expected = i < c.leading.size() ? c.leading[i] : "";
        EXPECT_EQ(fields[i], expected) << "field " << i;
    }
}

// numbered(1, 31) holds thirty separators and so one field too many, whose "31" must not show up
// in the result.
std::string numbered(int from, int to) {  // "from" 0x02 ... 0x02 "to"
    std::string s;
    for (int i = from; i <= to; ++i) s += (i > from ? "\x02" : "") + std::to_string(i);
    return s;
}

std::vector<std::string> numbers(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SocketSplit,
    ::testing::Values(
        SplitCase{"empty_text", "", 2, {}},
        SplitCase{"message_with_empty_field", "E\x02" "1\x02\x02" "7", 2, {"E", "1", "", "7"}},
        SplitCase{"separator_at_the_end_adds_none", "a\x02" "b\x02", 2, {"a", "b"}},
        SplitCase{"separator_first_gives_empty_field", "\x02\x02x", 2, {"", "", "x"}},
        SplitCase{"no_separator", "abc", 2, {"abc"}},
        SplitCase{"thirty_fields_all_kept", numbered(1, 30), 2, numbers(1, 30)},
        SplitCase{"thirty_first_field_dropped", numbered(1, 31), 2, numbers(1, 30)},
        SplitCase{"other_separator", "7,1.5,name", ',', {"7", "1.5", "name"}},
        SplitCase{"high_separator_byte", "a\xff" "b", 0xff, {"a", "b"}},
        SplitCase{"zero_bytes_are_kept", std::string("a\0b\x02" "c", 5), 2, {std::string("a\0b", 3), "c"}},
        SplitCase{"web_reply_fields", "0\x02" "15\x02" "key\x03", 2, {"0", "15", "key\x03"}}),
    [](const auto& test) { return std::string(test.param.label); });

}  // namespace
