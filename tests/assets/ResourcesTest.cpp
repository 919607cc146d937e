// The generated resources folder holds every file the game loads, each of the kind its name says.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Manifest.h"
#include "SheetTable.h"

namespace fs = std::filesystem;

namespace {

// Checks the generated folder from two directions. The manifest and the sheet table say which
// names, sizes and keys must be there, and a regex scan of the sources under Classes finds the
// names the code itself mentions. Files are read whole as bytes and judged by their headers,
// without decoding picture or sound. String tables are parsed into maps, so that keys and texts
// can be compared between languages.
const fs::path resources = KELO_RESOURCES_DIR;
const fs::path sources = fs::path(KELO_SOURCE_DIR) / "Classes";

// A file that can't be opened gives an empty string, so the size and header checks of the callers
// fail instead of throwing.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Zero by zero stands for "no PNG"; the tests rely on it to tell a missing picture from a real
// one.
struct PngSize {
    int width = 0, height = 0;
};

// Width and height from a PNG's header; zero when the file is no PNG.
PngSize pngSize(const fs::path& p) {
    std::string d = readFile(p);
    // The 24 bytes are the signature (8), the chunk length (4), the tag IHDR (4), the width (4)
    // and the height (4). Checking the size first keeps the reads at 16 to 23 inside the string.
    if (d.size() < 24 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || d.compare(12, 4, "IHDR") != 0) return {};
    // PNG stores numbers with the highest byte first: 00 00 05 00 is 5 * 256 = 1280. The cast to
    // unsigned char stops bytes above 127 from turning negative and spoiling the other bits.
    auto be = [&](size_t at) {
        return int((unsigned char)d[at]) << 24 | int((unsigned char)d[at + 1]) << 16 |
               int((unsigned char)d[at + 2]) << 8 | int((unsigned char)d[at + 3]);
    };
    return {be(16), be(20)};
}

// A printf-style name ("classicon%d.png") as a pattern over file names.
std::regex patternOf(const std::string& name) {
    std::string r;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '%') {
            size_t j = i + 1;
            while (j < name.size() && std::isdigit((unsigned char)name[j])) ++j;
            // Digits between % and d are skipped, so %d and %02d both become "one or more digits".
            // Any other % falls through and is matched as a plain character.
            if (j < name.size() && name[j] == 'd') {
                r += "[0-9]+";
                // Leaves i on the d; the loop's own step then moves past it.
                i = j;
                continue;
            }
        }
        // Escapes regex signs, so the dot in "classicon%d.png" matches only a dot.
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return std::regex(r);
}

std::vector<std::string> resourceNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(resources)) names.push_back(e.path().filename().string());
    return names;
}

// The whole name has to match, but one hit is enough: "sfx_combo%d.mp3" is satisfied by a single
// numbered file. That every number exists is checked through the manifest.
bool anyMatches(const std::vector<std::string>& names, const std::string& printfName) {
    std::regex re = patternOf(printfName);
    for (const auto& n : names)
        if (std::regex_match(n, re)) return true;
    return false;
}

// Every capture of `re` in the game's sources, with the file it came from.
std::vector<std::pair<std::string, std::string>> findInSources(const std::regex& re) {
    std::vector<std::pair<std::string, std::string>> found;
    // Without the source folder the list is empty, and the loops over it run zero times.
    if (!fs::exists(sources)) return found;
    for (const auto& e : fs::recursive_directory_iterator(sources)) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::string text = readFile(e.path());
        // The iterator points into text, so text must stay a named variable for the whole loop.
        // Group 1 is what gets collected, so each regex passed in needs one capture group.
        for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
            found.emplace_back((*it)[1].str(), e.path().filename().string());
    }
    return found;
}

using Table = std::map<std::string, std::string>;

// A string table as key -> text; fails the test when the file is not a property-list dictionary.
Table readTable(const std::string& file) {
    Table t;
    pugi::xml_document doc;
    pugi::xml_parse_result ok = doc.load_file((resources / file).c_str());
    EXPECT_TRUE(ok) << file << ": " << ok.description();
    pugi::xml_node dict = doc.child("plist").child("dict");
    EXPECT_TRUE(dict) << file << " has no top-level dictionary";
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // Takes the very next element, whatever its name. A key without a value is then followed
        // by another key, and the name check below reports it.
        pugi::xml_node value = key.next_sibling();
        EXPECT_STREQ(value.name(), "string") << file << ": key " << key.text().get() << " has no string";
        EXPECT_EQ(t.count(key.text().get()), 0u) << file << ": key " << key.text().get() << " twice";
        // When a key occurs twice the later text stays in the map, after the check above has
        // failed the test.
        t[key.text().get()] = value.text().get();
    }
    return t;
}

// English stands first because the key comparison uses entry 0 as its reference. Messages also
// index this array in step with the loaded tables, so the order must be the same in both.
const char* const tableFiles[] = {"string_en.plist", "string.plist", "string_ja.plist"};
const char* const variants[] = {".png", "_ja.png", "_en.png"};

}  // namespace

TEST(AssetFiles, EveryFileTheScreensNameExists) {
    for (const auto& name : manifest::files()) EXPECT_TRUE(fs::is_regular_file(resources / name)) << name;
}

TEST(AssetFiles, EveryTextImageHasItsThreeLanguagesAtOneSize) {
    for (const auto& base : manifest::localizedBases()) {
        PngSize korean = pngSize(resources / (base + ".png"));
        // Needed before comparing sizes: three missing files would all measure 0 by 0 and count as
        // equal.
        EXPECT_GT(korean.width, 0) << base << ".png is missing or no PNG";
        for (const char* v : variants) {
            PngSize s = pngSize(resources / (base + v));
            EXPECT_EQ(s.width, korean.width) << base << v;
            EXPECT_EQ(s.height, korean.height) << base << v;
        }
    }
}

TEST(AssetFiles, PicturesAreReadablePngs) {
    for (const auto& name : resourceNames()) {
        if (fs::path(name).extension() != ".png") continue;
        EXPECT_GT(pngSize(resources / name).width, 0) << name;
    }
}

TEST(AssetFiles, SoundsAreMp3OrWavWithSound) {
    for (const auto& name : resourceNames()) {
        std::string ext = fs::path(name).extension().string();
        if (ext != ".mp3" && ext != ".wav") continue;
        std::string d = readFile(resources / name);
        if (ext == ".wav") {
            // A plain WAV header takes 44 bytes, so anything longer has sample data. ASSERT also
            // keeps the substr calls below in range.
            ASSERT_GT(d.size(), 44u) << name;
            EXPECT_EQ(d.substr(0, 4), "RIFF") << name;
            EXPECT_EQ(d.substr(8, 8), "WAVEfmt ") << name;
        } else {
            // An MPEG audio frame starts with eleven set bits; a few hundred bytes make a short effect.
            ASSERT_GT(d.size(), 400u) << name;
            EXPECT_EQ((unsigned char)d[0], 0xFF) << name;
            // The first byte supplies eight of the eleven bits, the mask 0xE0 the other three:
            // 0xFB & 0xE0 is 0xE0. A file that opens with an ID3 tag fails, as its first byte is
            // the letter I.
            EXPECT_EQ((unsigned char)d[1] & 0xE0, 0xE0) << name;
        }
    }
}

TEST(AssetFiles, FontFilesAreFonts) {
    for (const char* name : {"NanumBarunGothicBold.ttf", "Valken.ttf"}) {
        std::string d = readFile(resources / name);
        ASSERT_GT(d.size(), 4u) << name;
        std::string tag = d.substr(0, 4);
        // The length 4 is given because the tag begins with a zero byte, where a plain C string
        // would end. The three tags are those of TrueType outlines, OpenType with CFF outlines,
        // and Apple's TrueType.
        EXPECT_TRUE(tag == std::string("\0\1\0\0", 4) || tag == "OTTO" || tag == "true") << name;
    }
}

TEST(AssetSources, EveryFileNamedInTheGameSourcesExists) {
    std::vector<std::string> names = resourceNames();
    // The raw string has its own delimiter because the pattern contains a bracket followed by a
    // quote, which would end a plain one.
    std::regex literal(R"re("([^"\\\s]*\.(?:png|mp3|wav|plist|ttf))")re");
    for (const auto& [name, file] : findInSources(literal)) {
        // The language-variant suffixes and formats themselves ("_ja.png", "%s.png") name no file.
        if (name.rfind("%s", 0) == 0 || name[0] == '.' || name[0] == '_') continue;
        EXPECT_TRUE(anyMatches(names, name)) << name << " named in " << file;
    }
}

TEST(AssetSources, EveryTextImageTheGameSourcesLocalizeExists) {
    std::vector<std::string> names = resourceNames();
    // The captured base may itself hold %d; the ending is added first and the whole is then
    // matched as a pattern.
    std::regex call(R"re(LocalString\s*\(\s*"([^"]+)")re");
    for (const auto& [base, file] : findInSources(call))
        for (const char* v : variants) EXPECT_TRUE(anyMatches(names, base + v)) << base << v << " named in " << file;
}

TEST(AssetSources, EveryMessageKeyTheGameSourcesLookUpIsInEveryTable) {
    std::regex call(R"re(LocalizedString::Create\s*\(\s*"([^"]+)")re");
    auto uses = findInSources(call);
    for (const char* file : tableFiles) {
        Table t = readTable(file);
        // anyMatches works on a list, and matching by pattern lets a key written with %d in the
        // sources find its numbered entries.
        std::vector<std::string> keys;
        for (const auto& [k, text] : t) keys.push_back(k);
        for (const auto& [key, src] : uses) EXPECT_TRUE(anyMatches(keys, key)) << key << " (" << src << ") in " << file;
    }
}

TEST(AssetStrings, TablesHoldEveryKeyInAllThreeLanguages) {
    std::vector<Table> tables;
    for (const char* file : tableFiles) tables.push_back(readTable(file));
    for (const auto& key : manifest::messageKeys())
        for (size_t i = 0; i < tables.size(); ++i) {
            auto it = tables[i].find(key);
            // Must stop the test here, since the next lines dereference the iterator.
            ASSERT_NE(it, tables[i].end()) << key << " missing from " << tableFiles[i];
            EXPECT_FALSE(it->second.empty()) << key << " is empty in " << tableFiles[i];
            EXPECT_EQ(it->second.find('\n'), std::string::npos) << key << " breaks lines with a raw newline, not /n";
        }
    // Compares complete key sets, so a key present in only one table is caught even when the
    // manifest doesn't list it.
    for (size_t i = 1; i < tables.size(); ++i) {
        std::set<std::string> a, b;
        for (const auto& [k, v] : tables[0]) a.insert(k);
        for (const auto& [k, v] : tables[i]) b.insert(k);
        EXPECT_EQ(a, b) << tableFiles[i] << " has other keys than " << tableFiles[0];
    }
}

TEST(AssetStrings, TranslationsDifferFromTheEnglish) {
    Table en = readTable("string_en.plist"), ko = readTable("string.plist"), ja = readTable("string_ja.plist");
    for (const auto& key : manifest::messageKeys()) {
        // A key missing from both tables reads as two empty strings and fails as equal. One
        // missing from a single table passes here and is caught by the test above.
        EXPECT_NE(en[key], ko[key]) << key << " is not translated into Korean";
        EXPECT_NE(en[key], ja[key]) << key << " is not translated into Japanese";
    }
}

TEST(AssetSheets, EverySheetHoldsEveryRectangleCutFromIt) {
    for (const auto& sheet : assets::sheets()) {
        PngSize s = pngSize(resources / sheet.file);
        ASSERT_GT(s.width, 0) << sheet.file;
        EXPECT_EQ(s.width, sheet.width) << sheet.file;
        EXPECT_EQ(s.height, sheet.height) << sheet.file;
        for (const auto& cut : assets::cuts()) {
            if (cut.sheet != sheet.file) continue;
            // The right edge may touch the border: a cut at x 100, 28 wide, just fits a sheet of
            // 128.
            EXPECT_LE(cut.x + cut.w, s.width) << sheet.file << ": " << cut.what;
            EXPECT_LE(cut.y + cut.h, s.height) << sheet.file << ": " << cut.what;
        }
    }
}

TEST(AssetSheets, CharacterSheetsHoldTheirCells) {
    struct Case { const char* file; int cellW, cellH, cells; };
    const Case cases[] = {{"game_score_r.png", 36, 40, 10}, {"game_score_b.png", 36, 40, 10},
                          {"font_result.png", 24, 25, 10},  {"font_lvup.png", 58, 63, 10},
                          {"game_combo.png", 68, 68, 14},   {"game_combo_ja.png", 68, 68, 14},
                          {"game_combo_en.png", 68, 68, 14}};
    for (const Case& c : cases) {
        PngSize s = pngSize(resources / c.file);
        EXPECT_EQ(s.height, c.cellH) << c.file;
        // The cells lie in one row with no margin, so the size must be exact: ten digits of 36 by
        // 40 need 360 by 40, and fourteen combo cells of 68 need 952 by 68.
        EXPECT_EQ(s.width, c.cellW * c.cells) << c.file;
    }
}
