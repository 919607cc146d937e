// The texture sheets: rendering from the rectangle table, its consistency check, contact sheets.
#pragma once

#include <string>

namespace assets {

// Throws when a cut lies outside its sheet, or overlaps a cut that shows something else.
void checkTable();

// Writes every sheet into `outDir`, and a labelled contact sheet of each into `contactDir`
// (none when it is empty).
void writeSheets(const std::string& outDir, const std::string& contactDir);

}  // namespace assets
