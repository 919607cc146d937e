// Property lists as the game reads them (string tables and nested data), broken documents, and Values.
#include <gtest/gtest.h>

#include "engine/PropertyList.h"

namespace {

using engine::PropertyList;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Wraps a body in the usual XML header, document type and plist element, so the tests that use it
// also take the parser past those lines.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x\">\n"
           "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Opens and closes the same number of arrays, so the result is well formed at any depth: depth 2
// around x gives <array><array>x</array></array>.
std::string nestedArrays(int depth, const std::string& inside) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    s += inside;
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

TEST(PropertyList, EveryKindNestedComesBackAsWritten) {
    const std::string doc = plist(R"(<dict>
  <key>name</key><string>Kelo</string>
  <key>count</key><integer>-42</integer>
  <key>rate</key><real>1520.75</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>stages</key>
  <array>
    <integer>1</integer>
    <dict><key>inner</key><array><string>a</string><string>b</string></array></dict>
    <array/>
  </array>
  <key>empty</key><dict/>
</dict>)");
    Value root;
    ASSERT_TRUE(PropertyList::parse(doc, root));
    // Values compare by kind as well as by content, so an integer read as a real, or an empty
    // array read as an empty dictionary, would fail here.
    const Value expected(ValueMap{
        {"name", Value("Kelo")},
        {"count", Value(-42)},
        {"rate", Value(1520.75)},
        {"on", Value(true)},
        {"off", Value(false)},
        {"stages", Value(ValueVector{Value(1), Value(ValueMap{{"inner", Value(ValueVector{Value("a"), Value("b")})}}),
                                     Value(ValueVector{})})},
        {"empty", Value(ValueMap{})},
    });
    EXPECT_EQ(root, expected);
    EXPECT_EQ(root.asValueMap().at("stages").asValueVector().size(), 3u);
}

TEST(PropertyList, TextKeepsItsSpacesEntitiesAndLanguage) {
    // Each entry is a place where a parser may alter text: a string of one space, an empty element
    // in both spellings, escapes (&#x41; is code 65, the letter A), a line break, letters outside
    // ASCII, a CDATA block whose tags are plain text, and a key with spaces around it.
    const ValueMap map = PropertyList::parseDictionary(plist(
        "<dict><key>SPACE</key><string> </string><key>EMPTY</key><string></string><key>EMPTY2</key><string/>"
        "<key>AMP</key><string>A &amp; B &lt;3 &#x41;</string>"
        "<key>LINES</key><string>line one\nline two</string>"
        "<key>KO</key><string>연결이 끊어졌습니다</string>"
        "<key>JA</key><string>接続が切れました</string>"
        "<key>CDATA</key><string><![CDATA[<b>bold</b>]]></string>"
        "<key>  padded key </key><string>x</string></dict>"));
    EXPECT_EQ(map.at("SPACE").asString(), " ");
    EXPECT_EQ(map.at("EMPTY").asString(), "");
    // The kind is checked because a null Value also reads as an empty string, so asString could
    // not tell a missing value from an empty one.
    EXPECT_EQ(map.at("EMPTY2").getType(), Value::Type::String);
    EXPECT_EQ(map.at("AMP").asString(), "A & B <3 A");
    EXPECT_EQ(map.at("LINES").asString(), "line one\nline two");
    EXPECT_EQ(map.at("KO").asString(), "연결이 끊어졌습니다");
    EXPECT_EQ(map.at("JA").asString(), "接続が切れました");
    EXPECT_EQ(map.at("CDATA").asString(), "<b>bold</b>");
    EXPECT_EQ(map.at("  padded key ").asString(), "x");
}

TEST(PropertyList, ARepeatedKeyKeepsItsLastValue) {
    const ValueMap map = PropertyList::parseDictionary(
        plist("<dict><key>A</key><string>first</string><key>A</key><string>second</string></dict>"));
    EXPECT_EQ(map.at("A").asString(), "second");
}

TEST(PropertyList, AnArrayAtTheTopIsNotADictionary) {
    const std::string doc = plist("<array><string>x</string></array>");
    Value root;
    // Parsing accepts an array at the top, while parseDictionary gives an empty map for any root
    // that is not a dictionary.
    ASSERT_TRUE(PropertyList::parse(doc, root));
    EXPECT_EQ(root.asValueVector().size(), 1u);
    EXPECT_TRUE(PropertyList::parseDictionary(doc).empty());
}

// The name becomes part of the test's name, so it must be unique in the list and made of letters
// and digits.
struct Broken {
    const char* name;
    std::string doc;
};

class PropertyListBroken : public ::testing::TestWithParam<Broken> {};

TEST_P(PropertyListBroken, IsRefusedWhole) {
    // The root starts out filled, so the null check below proves that a failed parse clears it and
    // leaves neither the old value nor the part read before the error.
    Value root("left over");
    EXPECT_FALSE(PropertyList::parse(GetParam().doc, root));
    EXPECT_TRUE(root.isNull());
    EXPECT_TRUE(PropertyList::parseDictionary(GetParam().doc).empty());
}

// Each document has its own reason to be refused. The binary one gives its length, 8 + 1 + 1 = 10,
// because of the zero byte. The large integer has 20 digits, while the 64-bit maximum has 19. The
// 1000 arrays are properly closed, so depth is what refuses them.
INSTANTIATE_TEST_SUITE_P(
    Documents, PropertyListBroken,
    ::testing::Values(
        Broken{"Empty", ""}, Broken{"NotXml", "hello, world"}, Broken{"Binary", std::string("bplist00\0\x01", 10)},
        Broken{"Unclosed", "<plist><dict><key>A</key><string>x</string>"},
        Broken{"EmptyPlist", "<plist version=\"1.0\"></plist>"},
        Broken{"KeyWithoutValue", plist("<dict><key>A</key></dict>")},
        Broken{"ValueWithoutKey", plist("<dict><string>x</string></dict>")},
        Broken{"NotAnInteger", plist("<dict><key>A</key><integer>12abc</integer></dict>")},
        Broken{"IntegerTooLarge", plist("<dict><key>A</key><integer>99999999999999999999</integer></dict>")},
        Broken{"NotAReal", plist("<dict><key>A</key><real>fast</real></dict>")},
        Broken{"UnknownKind", plist("<dict><key>A</key><colour>red</colour></dict>")},
        Broken{"TooDeep", plist(nestedArrays(1000, ""))}),
    [](const ::testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

TEST(PropertyList, NestingUpToTheLimitIsRead) {
    Value root;
    // The limit counts the arrays themselves: exactly kMaxDepth of them are read, and the integer
    // inside the innermost one does not count as another level.
    ASSERT_TRUE(PropertyList::parse(plist(nestedArrays(PropertyList::kMaxDepth, "<integer>7</integer>")), root));
    const Value* v = &root;
    // Each turn goes one array down, so after kMaxDepth turns v points at the integer. The
    // pointers stay good because root owns the whole tree and is not changed.
    for (int i = 0; i < PropertyList::kMaxDepth; ++i) v = &v->asValueVector().at(0);
    EXPECT_EQ(v->asInt(), 7);
}

TEST(PropertyList, NumbersAllowSurroundingSpaceAndSigns) {
    // The spaces, the line break and the plus sign around 17 are accepted, and -2.5e2 is -250. A
    // real written without a fraction, 3, keeps the kind its element gives it.
    const ValueMap map = PropertyList::parseDictionary(plist(
        "<dict><key>I</key><integer> +17\n</integer><key>R</key><real>-2.5e2</real><key>Z</key><real>3</real></dict>"));
    EXPECT_EQ(map.at("I"), Value(17));
    EXPECT_EQ(map.at("R"), Value(-250.0));
    EXPECT_EQ(map.at("Z").getType(), Value::Type::Real);
}

// One value with the answer expected from each scalar reading of it.
struct Conversion {
    Value value;
    bool asBool;
    int asInt;
    double asDouble;
    std::string asString;
};

// The value converted, as the test's name shows it.
void PrintTo(const Conversion& c, std::ostream* os) { *os << "'" << c.asString << "'"; }

class ValueConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(ValueConversion, ReadsAsEveryScalarKind) {
    const Conversion& c = GetParam();
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asString(), c.asString);
}

// Reals drop their fraction toward zero, so -2.5 gives -2, and numbers beyond int stop at
// 2147483647, as 2^40 does. Text gives the number it starts with: " 3.75xyz" reads as 3.75 and 3.
// The word "true" is true as a bool yet 0 as a number, and a dictionary reads as false, 0 and
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueConversion,
    ::testing::Values(Conversion{Value(), false, 0, 0, ""}, Conversion{Value(true), true, 1, 1, "true"},
                      Conversion{Value(false), false, 0, 0, "false"}, Conversion{Value(-7), true, -7, -7, "-7"},
                      Conversion{Value(2.5), true, 2, 2.5, "2.5"}, Conversion{Value(-2.5), true, -2, -2.5, "-2.5"},
                      Conversion{Value(0.1), true, 0, 0.1, "0.1"}, Conversion{Value(1e300), true, 2147483647, 1e300, "1e+300"},
                      Conversion{Value(int64_t(1) << 40), true, 2147483647, double(int64_t(1) << 40), "1099511627776"},
                      Conversion{Value("12"), true, 12, 12, "12"}, Conversion{Value(" 3.75xyz"), true, 3, 3.75, " 3.75xyz"},
                      Conversion{Value("abc"), false, 0, 0, "abc"}, Conversion{Value("true"), true, 0, 0, "true"},
                      Conversion{Value("0"), false, 0, 0, "0"},
                      Conversion{Value(ValueMap{{"a", Value(1)}}), false, 0, 0, ""}));

TEST(Value, CopiesAreDeep) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1)})}});
    Value copy = original;
    // Replacing the original drops its map and the list inside; the copy must still hold both.
    original = Value(ValueMap{});
    ASSERT_EQ(copy.asValueMap().count("list"), 1u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().at(0).asInt(), 1);
    EXPECT_NE(copy, original);
}

TEST(Value, AnIntegerAndARealOfOneNumberDiffer) {
    // The kind is part of equality, so 1 and 1.0 differ, while a float is widened to the same
    // double and compares equal.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_EQ(Value(1.0), Value(1.0f));
    // Asking a dictionary for its array gives an empty one instead of failing.
    EXPECT_TRUE(Value(ValueMap{}).asValueVector().empty());
}

}  // namespace
