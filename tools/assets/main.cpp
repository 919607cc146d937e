// kelo-assets: writes every picture, text, sound and font file the game loads into one folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "Images.h"
#include "Plist.h"
#include "Sheets.h"
#include "Sounds.h"
#include "Text.h"
#include "TextImages.h"

namespace {

void copyFont(const std::string& from, const std::string& out, const std::string& name) {
    std::filesystem::copy_file(from, out + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, contact;
    assets::FontFiles fonts;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--out") out = value;
        else if (key == "--contact") contact = value;
        else if (key == "--font-latin") fonts.latin = value;
        else if (key == "--font-korean") fonts.korean = value;
        else if (key == "--font-japanese") fonts.japanese = value;
        else {
            std::fprintf(stderr, "kelo-assets: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (out.empty() || fonts.latin.empty() || fonts.korean.empty() || fonts.japanese.empty()) {
        std::fprintf(stderr, "usage: kelo-assets --out DIR [--contact DIR] --font-latin FILE --font-korean FILE "
                             "--font-japanese FILE\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(out);
        if (!contact.empty()) std::filesystem::create_directories(contact);
        // Sounds need no fonts, so they are made beside the pictures.
        std::exception_ptr soundError;
        std::thread sounds([&] {
            try {
                assets::writeSounds(out);
            } catch (...) {
                soundError = std::current_exception();
            }
        });
        try {
            assets::loadFonts(fonts);
            assets::writeSheets(out, contact);
            assets::writeImages(out);
            assets::writeCharSheets(out);
            assets::writeTextImages(out);
            assets::unloadFonts();
            assets::writeStringTables(out);
        } catch (...) {
            sounds.join();
            throw;
        }
        sounds.join();
        if (soundError) std::rethrow_exception(soundError);
        // The game's two font files: the Korean-capable face, and the Latin display face under its game name.
        copyFont(fonts.korean, out, "NanumBarunGothicBold.ttf");
        copyFont(fonts.latin, out, "Valken.ttf");
        // The face labels fall back on for Japanese texts, which the Korean face cannot draw.
        copyFont(fonts.japanese, out, "VLPGothic.ttf");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelo-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
