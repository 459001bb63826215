/*
 * Turns numeric codes into Russian words and formats numbers and times for display. The four table
 * conversions share one bounds-checked lookup and differ in table and first code, while Imya_Stanz
 * unpacks a name template kept in the data file. Nothing here keeps state between calls, so the
 * order of calls does not matter. Padding and cutting count characters rather than bytes, because
 * a Cyrillic letter takes two bytes in UTF-8.
 */
#include "line_model/texts.h"

#include "platform/message_box.h"

#include <array>

namespace vorn {
namespace {

constexpr std::array<const char*, 12> kConsistKinds = {
    "груженый состав", "порожний состав", "пассажирский", "локомотив", "налив", "вертушку с щебнем",
    "вертушку с трубами", "порожний налив", "порожнюю вертушку из платформ", "порожнюю вертушку из полувагонов",
    "дрезину", "сборный",
};
constexpr std::array<const char*, 4> kVidSostav = {"грузовой", "пассажирский", "маневровый", "локомотив"};
constexpr std::array<const char*, 12> kMonths = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                              "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
constexpr std::array<const char*, 12> kMonthsGenitive = {"января", "февраля", "марта",     "апреля",  "мая",    "июня",
                                                 "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

// `first` is the code of the table's first entry: with 1, month 12 reads index 11, and month 0
// gives index -1 and is reported. `routine` goes only into the message.
template <size_t N>
std::string lookUp(const std::array<const char*, N>& table, int first, int code, const char* routine,
                   const std::string& unchanged)
{
    const int i = code - first;
    if (i >= 0 && i < static_cast<int>(N)) return table[static_cast<size_t>(i)];
    platform::showStandardError(std::string("п/п ") + routine + " - неверный код " + std::to_string(code));
    return unchanged;
}

// UTF-8 continuation bytes have 10 as their top two bits; any other byte starts a character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first n characters of a UTF-8 text.
std::string utf8Prefix(const std::string& s, size_t n)
{
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(s[i])) {
            // The cut falls on the lead byte of the character after the n-th, so a multi-byte
            // letter is not split.
            if (chars == n) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

}  // namespace

size_t utf8Length(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

std::string ConvertTipSostav(int code, const std::string& unchanged)
{
    return lookUp(kConsistKinds, 0, code, "ConvertTipSostav", unchanged);
}

std::string ConvertVidSostav(int code, const std::string& unchanged)
{
    return lookUp(kVidSostav, 1, code, "ConvertVidSostav", unchanged);
}

std::string ConvertMes(int month, const std::string& unchanged) { return lookUp(kMonths, 1, month, "ConvertMes", unchanged); }

std::string ConvertMes_Rod(int month, const std::string& unchanged)
{
    return lookUp(kMonthsGenitive, 1, month, "ConvertMes", unchanged);
}

// A declinable name is stored as stem(form 0/form 1/form 2)suffix. "Лесн(ая/ой/ую)" gives "Лесная"
// for form 0, "Лесной" for 1 and "Лесную" for 2.
std::string Imya_Stanz(const DataFile& d, int code, int form)
{
    if (code < 1 || code > static_cast<int>(d.Nazv_Stanz.size())) {
        platform::showStandardError("п/п Imya_Stanz - неверный код " + std::to_string(code));
        return {};
    }
    std::string name = d.Nazv_Stanz[static_cast<size_t>(code - 1)];
    // This comes before the brackets are located, so the offsets below fit the text without "&".
    if (form != 3) std::erase(name, '&');
    const size_t open = name.find('('), close = name.find(')');
    if (open == std::string::npos || close == std::string::npos) return name;

    const std::string stem = name.substr(0, open);
    // With ")" before "(" the length would wrap around as an unsigned number, so such a name gets
    // no forms.
    const std::string forms = close > open ? name.substr(open + 1, close - open - 1) : std::string();
    const std::string suffix = utf8Prefix(name.substr(close + 1), 100);

    const size_t s1 = forms.find('/');
    // Without a first slash, s1 + 1 would wrap to 0 and the search would start over from the
    // beginning.
    const size_t s2 = s1 == std::string::npos ? std::string::npos : forms.find('/', s1 + 1);
    std::string ending;
    if (form == 0 || form == 3) {
        // With no slash s1 is npos, and the whole bracket text is the ending.
        ending = forms.substr(0, s1);
    } else if (form == 1) {
        // A form absent from the list leaves the ending empty, so the name is just stem and
        // suffix.
        if (s1 != std::string::npos) ending = forms.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
    } else {
        if (s2 != std::string::npos) ending = utf8Prefix(forms.substr(s2 + 1), 100);
    }
    return stem + ending + suffix;
}

std::string Sek_V_Vrem(int s)
{
    // 3725 gives 1:02:05. Hours are neither padded nor wrapped at 24.
    return std::to_string(s / 3600) + ":" + Dopoln_Sleva(std::to_string((s % 3600) / 60), "0", 2) + ":" +
           Dopoln_Sleva(std::to_string(s % 60), "0", 2);
}

std::string Dopoln_Sleva(const std::string& text, const std::string& filler, int width)
{
    // An empty filler would never lengthen the text, and the loop below would not end.
    if (filler.empty()) return text;
    // The whole filler is added each round, so a longer one can overshoot: "7" with "ab" to width
    // 2 becomes "ab7". A text already wide enough is returned uncut.
    std::string s = text;
    while (static_cast<int>(utf8Length(s)) < width) s = filler + s;
    return s;
}

std::string Zaglavn_Kir(const std::string& text)
{
    // а..п are D0 B0..BF, р..я D1 80..8F, ё D1 91; А..П D0 90..9F, Р..Я D0 A0..AF, Ё D0 81.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The bound check lets a lead byte at the very end of the text fall through to the plain
        // copy.
        if (i + 1 < text.size() && (c == 0xD0 || c == 0xD1)) {
            const auto n = static_cast<unsigned char>(text[i + 1]);
            if (c == 0xD0 && n >= 0xB0 && n <= 0xBF) {
                out += '\xD0';
                out += static_cast<char>(n - 0x20);
                // Skips the second byte of the pair; the loop's own step passes the first.
                ++i;
                continue;
            }
            if (c == 0xD1 && n >= 0x80 && n <= 0x8F) {
                out += '\xD0';
                // The lead byte changes too: р (D1 80) becomes Р (D0 A0).
                out += static_cast<char>(n + 0x20);
                ++i;
                continue;
            }
            if (c == 0xD1 && n == 0x91) {
                out += "\xD0\x81";
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

AlignedNumber Vyravn_Chislo(int number, int width, const std::function<int(const std::string&)>& measure)
{
    AlignedNumber r{std::to_string(number), 0};
    r.width = measure(r.text);
    // A blank of the scheme font is narrower than a digit, so more than `width` of them may be needed;
    // past `width` blanks only a measure that grows with each blank keeps the loop going.
    for (int added = 0; r.width < width * 6; ++added) {
        const int before = r.width;
        r.text.insert(r.text.begin(), ' ');
        r.width = measure(r.text);
        if (added + 1 >= width && r.width <= before) break;
    }
    return r;
}

}  // namespace vorn
