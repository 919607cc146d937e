// Writes the three string tables as XML property lists with one dictionary of key -> text.
#include "Plist.h"

#include <fstream>
#include <stdexcept>

#include "Words.h"

namespace assets {
namespace {

// Writes the message table once per language as a property list, escaping keys and texts on the
// way. Replacing character by character means an inserted ampersand is not escaped again, and
// UTF-8 bytes pass through unchanged.
std::string escaped(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&') r += "&amp;";
        else if (c == '<') r += "&lt;";
        else if (c == '>') r += "&gt;";
        else r += c;
    }
    return r;
}

void writeTable(const std::string& path, Lang lang) {
    std::ofstream f(path, std::ios::binary);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const Words& w : messages())
        f << "\t<key>" << escaped(w.key) << "</key>\n\t<string>" << escaped(w.in(lang)) << "</string>\n";
    f << "</dict>\n</plist>\n";
    // A failed open stays recorded in the stream and the writes after it do nothing, so it still
    // shows here.
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void writeStringTables(const std::string& out) {
    writeTable(out + "/string_en.plist", Lang::En);
    writeTable(out + "/string.plist", Lang::Ko);
    writeTable(out + "/string_ja.plist", Lang::Ja);
}

}  // namespace assets
