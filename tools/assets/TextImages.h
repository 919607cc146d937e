// The text images: every picture that carries words, in its three language variants.
#pragma once

#include <string>

namespace assets {

// Writes base ".png" (Korean), "_ja.png" (Japanese) and "_en.png" (English) of every text image.
void writeTextImages(const std::string& outDir);

}  // namespace assets
