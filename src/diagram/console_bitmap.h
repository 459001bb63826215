#pragma once
// The console bitmap "Vorn.bmp": a 16-colour palette bitmap whose entries follow the scheme's palette
// layout. A 1- or 4-bit file is taken as it is; an 8-bit file whose pixels use at most 16 colours is
// brought to 16 entries, each pixel keeping its colour; anything else is refused.
#include "platform/indexed_image.h"

#include <string>
#include <string_view>

namespace vorn {

// The box text for a console bitmap that cannot be read (caption "Ошибка!").
inline constexpr const char* kConsoleBitmapError = "Неверный формат файла Vorn.bmp";

// Reads the file's bytes into a 16-entry image; false when they are not such a bitmap.
bool consoleBitmapFromBytes(std::string_view bytes, platform::IndexedImage& out);
// The same from a file; an unreadable or oversized file is refused too.
bool readConsoleBitmap(const std::string& path, platform::IndexedImage& out);

}  // namespace vorn
