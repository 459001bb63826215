#pragma once
// The console bitmap "Vorn.bmp": a 16-colour palette bitmap whose entries follow the scheme's palette
// layout. A 1- or 4-bit file is taken as it is; an 8-bit file whose pixels use at most 16 colours is
// brought to 16 entries, each pixel keeping its colour; anything else is refused.
#include "line_model/data_file.h"
#include "platform/indexed_image.h"

#include <string>
#include <string_view>

namespace vorn {

// The box text for a console bitmap that cannot be read (caption "Ошибка!").
inline constexpr const char* kConsoleBitmapError = "Неверный формат файла Vorn.bmp";

// The box text for a console bitmap too small for what the data places on it (caption "Ошибка!").
std::string consoleBitmapTooSmallText(const platform::IndexedImage& zagr);

// Whether the bitmap holds every station fragment of Data_Graph_Fragm (left, top, right, bottom,
// inclusive) and the name strips of the stations (rows 10K to 10K + 8 for station K + 1, with the
// strips' end colour at (0, 9)), which composition copies from it. A fragment block that cannot be
// read is the data checks' to report and counts as fitting.
bool consoleBitmapFits(const DataFile& d, const platform::IndexedImage& zagr);

// Reads the file's bytes into a 16-entry image; false when they are not such a bitmap.
bool consoleBitmapFromBytes(std::string_view bytes, platform::IndexedImage& out);
// The same from a file; an unreadable or oversized file is refused too.
bool readConsoleBitmap(const std::string& path, platform::IndexedImage& out);

}  // namespace vorn
