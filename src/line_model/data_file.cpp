/*
 * Parses the text of the data file into a DataFile, line by line. A bracketed block name records
 * the running value index as that block's start, and the comma-separated tokens after it become
 * words of Data, or station names once the names block has begun. Prov_Simv screens a line's
 * characters before Chislo_Iz_Str converts its tokens, and the first error shows a box, sets the
 * flag and ends the reading. Block ends are worked out only after the last line, so a DataFile
 * from a failed reading has none.
 */
#include "line_model/data_file.h"

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/message_box.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vorn {
namespace {

// Must stay in the order of enum Block: the enum value indexes this table, and a header's place in
// it picks the slot of Ind. Names in the file have to match exactly, case and spaces included.
constexpr const char* kNames[kBlockCount] = {
    "Data_Graph_Fragm", "Data_Graph_Vid", "Data_Graph_Peregon", "Data_Graph_Lamp", "Data_Sekz",
    "Data_Stanz", "Data_Gorl_Stanz", "Data_Put", "Data_Str", "Data_Gr_Str",
    "Data_Mig_Lamp", "Data_Marsh_P", "Data_Marsh_M", "Data_Zakr_Sv", "Data_Sl_Sekz",
    "Data_Ost_Lok", "Data_Prov_Torm", "Data_Graf_Pass_Ch", "Data_Graf_Pass_N", "Data_Graf_Gruz_Ch",
    "Data_Graf_Gruz_N", "Data_Podhod_Form", "Data_Num_Poezd", "Data_Plan_Form", "Data_Stanz_Name",
};

// Indices stay 16-bit in the file's design: more numbers than that cannot be addressed.
constexpr uint32_t kMaxValues = 65535;

// The cast matters where char is signed: bytes from 0x80 up, such as Cyrillic letters in the
// names, would otherwise be negative and be trimmed as blanks.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Returns a view into the caller's text, so that text has to outlive the result.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlankOrControl(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankOrControl(s.back())) s.remove_suffix(1);
    return s;
}

// `Hex_Cifra`: A..F give 10..15, digits give 0..9, anything else is no digit (-1).
int Hex_Cifra(char c)
{
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= '0' && c <= '9') return c - '0';
    return -1;
}

void syntaxError(uint32_t line, const std::string& suffix, uint8_t& flag)
{
    // The suffix carries its own leading comma and space, since it is joined directly to the line
    // number.
    platform::showStandardError("Ошибка в data.dat, строка - " + std::to_string(line) + suffix);
    flag = 1;
}

}  // namespace

const char* blockName(Block b) { return kNames[static_cast<int>(b)]; }

uint64_t DataReading::next()
{
    // The counter is raised before it is returned, so the first number is 1 and 0 stays free for
    // "no reading". Being atomic, it gives no number twice even across threads.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

uint16_t DataFile::at(size_t pos) const
{
    // The limit is the array's size, not valueCount, so the zero words past the last number can be
    // read.
    if (pos >= Data.size())
        throw DataError("Обращение за пределы данных data.dat: позиция " + std::to_string(pos));
    return Data[pos];
}

uint32_t DataFile::blockEnd(Block b) const
{
    const int k = static_cast<int>(b);
    // End counts names as well, but these are not stored in Data, so it can lie past the array.
    // The second step keeps the end from falling below the start, so that end minus start cannot
    // wrap.
    const uint32_t end = std::min<uint32_t>(End[k], static_cast<uint32_t>(Data.size()));
    return std::max(end, Ind[k]);
}

bool Prov_Simv(std::string_view line)
{
    // Looks at characters only, not at their order: "12AB" passes here and is refused by
    // Chislo_Iz_Str. A tab is accepted only at the ends, where trim removes it.
    for (char c : trim(line)) {
        if (c == ' ' || c == ',' || (c >= '0' && c <= '9')) continue;
        if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'H' || c == 'h') continue;
        return false;
    }
    return true;
}

NumberResult Chislo_Iz_Str(std::string_view token)
{
    NumberResult r;
    token = trim(token);
    // An empty token is a valid 0, so "1,,2" gives 1, 0, 2 and the later positions stay in place.
    if (token.empty()) return r;
    const char last = token.back();
    if (last != 'h' && last != 'H') {
        // Decimal: digits only; the value is accumulated with a stop above 65535, so no length overflows.
        uint32_t v = 0;
        for (char c : token) {
            if (c < '0' || c > '9') {
                r.error = ", \"" + std::string(token) + "\" не является числом";
                return r;
            }
            v = v * 10 + static_cast<uint32_t>(c - '0');
            // Holding v at 65536 marks the overflow while the loop goes on, so a bad character
            // further along is still reported as "not a number".
            if (v > 65535) v = 65536;
        }
        if (v > 65535) {
            r.error = ", десятеричное значение больше 65535";
            return r;
        }
        r.value = static_cast<uint16_t>(v);
        return r;
    }
    std::string_view digits = token.substr(0, token.size() - 1);
    // Only two or four hex digits are accepted: "1Fh" is 31 and "FFFFh" is 65535. Length is judged
    // before the characters, so three wrong characters before the h give the length message.
    if (digits.size() >= 5) { r.error = ", шестнадцатеричное значение имеет более 4-х символов"; return r; }
    if (digits.size() == 3) { r.error = ", шестнадцатеричное значение имеет 3 символа"; return r; }
    if (digits.size() == 1) { r.error = ", шестнадцатеричное значение имеет 1 символ"; return r; }
    if (digits.empty()) {
        r.error = ", \"" + std::string(token) + "\" не является числом";
        return r;
    }
    uint32_t v = 0;
    for (char c : digits) {
        int d = Hex_Cifra(c);
        if (d < 0) {
            r.error = ", \"" + std::string(token) + "\" не является числом";
            return r;
        }
        v = v * 16 + static_cast<uint32_t>(d);
    }
    r.value = static_cast<uint16_t>(v);
    return r;
}

bool readDataText(std::string_view text, DataFile& d, uint8_t& flag)
{
    // Also gives d a new reading number, so whatever was built from its earlier contents no longer
    // matches.
    d = DataFile{};
    const uint32_t kNamesIdx = static_cast<uint32_t>(Block::Stanz_Name);
    uint32_t valueIndex = 0;
    uint32_t lineNo = 0;
    // The recognised headers in file order, each with the value index it stood at.
    std::vector<std::pair<int, uint32_t>> headers;  // block, value index
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = (nl == std::string_view::npos) ? text.size() : nl + 1;
        ++lineNo;

        // Block header: the text between the first "[" and the first "]".
        size_t lb = line.find('['), rb = line.find(']');
        // Headers are looked for before the remark is cut off, so one standing after a ";" counts
        // too. Only the first pair of brackets on a line is examined, and an unknown name is
        // removed without setting an index.
        if (lb != std::string::npos && rb != std::string::npos && rb > lb) {
            std::string name = line.substr(lb + 1, rb - lb - 1);
            for (int b = 0; b < kBlockCount; ++b)
                if (name == kNames[b]) {
                    d.Ind[b] = valueIndex;
                    headers.emplace_back(b, valueIndex);
                }
            line.erase(lb, rb - lb + 1);
        }
        // The names begin once their block has an index: a header standing before the first number
        // leaves the index at 0 (the block counts as missing) and the numbers are still numbers.
        const bool namesBegun = d.Ind[kNamesIdx] != 0;
        if (size_t sc = line.find(';'); sc != std::string::npos) line.erase(sc);
        std::string_view rest = trim(line);
        // A comma closing the line adds no value: "1,2," holds two numbers.
        if (!rest.empty() && rest.back() == ',') rest.remove_suffix(1);
        if (!namesBegun && !Prov_Simv(rest)) {
            syntaxError(lineNo, ", недопустимый символ", flag);
            return false;
        }
        while (!rest.empty()) {
            size_t comma = rest.find(',');
            std::string_view token = rest.substr(0, comma);
            rest = (comma == std::string_view::npos) ? std::string_view{} : rest.substr(comma + 1);
            if (namesBegun) {
                // The index keeps counting through the names, so the first name lands in entry 0,
                // station code 1.
                const uint32_t k = valueIndex - d.Ind[kNamesIdx];
                d.Nazv_Stanz.resize(k + 1);
                d.Nazv_Stanz[k] = platform::cp1251ToUtf8(platform::Dos_V_Win(std::string(trim(token))));
            } else {
                if (valueIndex >= kMaxValues) {
                    syntaxError(lineNo, ", в файле больше 65535 чисел", flag);
                    return false;
                }
                NumberResult n = Chislo_Iz_Str(token);
                if (!n.error.empty()) {
                    syntaxError(lineNo, n.error, flag);
                    return false;
                }
                d.Data[valueIndex] = n.value;
            }
            ++valueIndex;
            // Growing right after the increment keeps Data[valueIndex] valid for the next number:
            // storing the 1000th one extends the array to 2000 words.
            if (!namesBegun && valueIndex >= d.Data.size()) d.Data.resize(valueIndex + 1000, 0);
        }
    }
    d.valueCount = valueIndex;
    // Data never has fewer than 1000 words, so a file without numbers gives 0 here.
    d.Kod_Uchastka = d.Data[0];
    // A block runs from its header to the next header in the file that still holds its block's
    // position: of a name given twice only the last header counts, for the index and for the ends, so
    // an earlier mention (in a remark, say) cuts no block short.
    std::vector<std::pair<int, uint32_t>> counting;
    // With headers X at 10, Y at 40 and X again at 70, only Y and the second X are kept: Y ends at
    // 70 and X at the final value index.
    for (size_t i = 0; i < headers.size(); ++i) {
        bool later = false;
        for (size_t j = i + 1; j < headers.size() && !later; ++j) later = headers[j].first == headers[i].first;
        if (!later) counting.push_back(headers[i]);
    }
    for (size_t i = 0; i < counting.size(); ++i)
        d.End[counting[i].first] = i + 1 < counting.size() ? counting[i + 1].second : valueIndex;
    return true;
}

bool readDataFile(const std::string& path, DataFile& d, uint8_t& flag)
{
    std::string bytes;
    // On this failure d is left untouched and keeps whatever it held before.
    if (!platform::readWholeFile(path, bytes)) {
        platform::showStandardError("Ошибка в data.dat, строка - 0, файл не читается");
        flag = 1;
        return false;
    }
    return readDataText(bytes, d, flag);
}

void Net_Bloka_Dannyh(const std::string& name)
{
    // Only shows the box; setting the flag is left to the caller.
    platform::showErrorBox("Не найден блок данных " + name + " в data.dat", "Ошибка!");
}

bool checkBlocksPresent(const DataFile& d, uint8_t& flag)
{
    // A header standing before the first number also has index 0 and is reported as missing.
    for (int b = 0; b < kBlockCount; ++b)
        if (d.Ind[b] == 0) {
            Net_Bloka_Dannyh(kNames[b]);
            flag = 1;
            return false;
        }
    return true;
}

}  // namespace vorn
