#pragma once
// Codes into words: consist types, train kinds, months, station names in their grammatical forms, and
// small formatting helpers. Texts are UTF-8; lengths count characters, not bytes.
#include "line_model/data_file.h"

#include <functional>
#include <string>

namespace vorn {

// The conversions. A code outside the table shows "п/п <routine> - неверный код <code>" in the standard
// error dialog (no pause) and gives `unchanged`, so `s = ConvertMes(m, s)` leaves the caller's text as
// it was.
std::string ConvertTipSostav(int code, const std::string& unchanged = {});  // 0..11
std::string ConvertVidSostav(int code, const std::string& unchanged = {});  // 1..4
std::string ConvertMes(int month, const std::string& unchanged = {});       // nominative
std::string ConvertMes_Rod(int month, const std::string& unchanged = {});   // genitive

// `Imya_Stanz`: the name of station or place `code` (1 .. the number of names) in form 0 (nominative),
// 1 (after " по "), 2 (after "на") or 3 (nominative with the "&" line breaks kept). A code outside the
// names is reported ("п/п Imya_Stanz - неверный код ...") and gives an empty name.
std::string Imya_Stanz(const DataFile& d, int code, int form);

// `Sek_V_Vrem`: seconds as h:mm:ss.
std::string Sek_V_Vrem(int seconds);

// `Dopoln_Sleva`: `filler` put in front until the text is `width` characters long.
std::string Dopoln_Sleva(const std::string& text, const std::string& filler, int width);

// `Zaglavn_Kir`: Russian letters in upper case; everything else unchanged.
std::string Zaglavn_Kir(const std::string& text);

// `Vyravn_Chislo`: the number right-aligned with leading blanks until its measured width reaches
// width x 6 pixels, and that measured width (a measure that stops growing ends it after `width` blanks). The measure is the scheme
// font's (9 pt at 96 ppi, 12 px); the caller supplies it.
struct AlignedNumber {
    std::string text;
    int width = 0;
};
AlignedNumber Vyravn_Chislo(int number, int width, const std::function<int(const std::string&)>& measure);

// Characters of a UTF-8 text.
size_t utf8Length(const std::string& s);

}  // namespace vorn
