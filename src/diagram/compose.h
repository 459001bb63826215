#pragma once
// The scheme's composition: the station fragments of the console bitmap, the name plates, names, lamp
// strips, marks and numbers from the sprite sheet, and the hauls with their block sections and arrows,
// filling the lamp coordinate table as the pieces are placed.
#include "line_model/data_file.h"
#include "platform/indexed_image.h"

#include <cstdint>
#include <vector>

namespace vorn {

// One entry of `Koord_Lamp`: the lamp's top-left pixel and its size code; any of them 0 = not placed.
struct KoordLamp {
    uint16_t x = 0, y = 0, code = 0;
    bool placed() const { return x != 0 && y != 0 && code != 0; }
    bool operator==(const KoordLamp&) const = default;
};

// What composition works on. `Koord_Lamp` has one entry per lamp (`Kol_Lamp`); a lamp number from the
// data beyond it is a DataError.
struct SchemeCanvas {
    platform::IndexedImage& scheme;        // `Holst_Mnem`, W x (H - 1)
    const platform::IndexedImage& zagr;    // the console bitmap "Vorn.bmp" (`Image_Zagr`)
    const platform::IndexedImage& sprites; // the sprite sheet (`Image2`), 89 x 105
    std::vector<KoordLamp>& Koord_Lamp;
};

// `Kopir_Fragm`: copies the inclusive sprite rectangle (x1, y1)-(x2, y2) to (dx, dy) on the scheme; with
// lamp not 0 the lamp at sheet point (lx, ly) is placed with the piece, size code 11.
void Kopir_Fragm(SchemeCanvas& c, int x1, int y1, int x2, int y2, int dx, int dy, int lamp = 0, int lx = 0, int ly = 0);
// `Zaliv_Pryamoug`: fills the rectangle from (x, y) of width w and height h with a palette index.
void Zaliv_Pryamoug(platform::IndexedImage& canvas, int x, int y, int w, int h, uint8_t index);

// Places lamp `lamp` at (x, y) with size code `code`. A lamp number outside the table is a DataError; a
// place outside 0..65535 (a piece placed off the scheme) leaves the lamp not placed (all zero).
void placeLamp(std::vector<KoordLamp>& koord, int lamp, int x, int y, int code);

// The length of station K's name strip on row 10K of the console bitmap: the first x whose index
// equals that of pixel (0, 9); the bitmap's width when none does; 0 when the row is not in the bitmap.
int nameLength(const platform::IndexedImage& zagr, int K);

// The layout's scheme: the whole composition for view `vid` (1..S). The scheme must already have the
// view's size. Data errors (a view or station beyond Data_Graph_Vid, a lamp beyond `Kol_Lamp`) throw
// DataError.
void composeScheme(const DataFile& d, int vid, bool Vse_Tochki, SchemeCanvas& c);

}  // namespace vorn
