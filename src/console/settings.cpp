/*
 * Moves settings between the Settings object and the ini text through one table that ties a key
 * name to a member and its range. Reading first collects the raw values of the section, then
 * converts and clamps them; writing replaces that section inside the old text and keeps the rest.
 * The helpers return views into the caller's string, which must outlive them. The view count has
 * to be in place before the file is read, since it bounds Vid.
 */
#include "console/settings.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kSection = "Setting";

// The order here is the order of the keys in the written file, and the index ties a key to its
// slot in the reader's `found` array. An entry sets either flag or number, and the code tests flag
// to tell them apart. The size 17 is repeated in the header and in `found`.
const std::array<SettingKey, 17> kKeys = {{
    {"Pokaz_Knopki", &Settings::Pokaz_Knopki},
    {"Podskazki", &Settings::Podskazki},
    {"Sohr_Kajd", &Settings::Sohr_Kajd},
    {"Sohr_GID", &Settings::Sohr_GID},
    {"Ne_skrivat_menu", &Settings::Ne_skrivat_menu},
    {"Bez_Zagol", &Settings::Bez_Zagol},
    {"Dokl", &Settings::Dokl},
    {"Golos", &Settings::Golos},
    {"Vse_Tochki", &Settings::Vse_Tochki},
    {"Sohr_Kajd_Min", nullptr, &Settings::Sohr_Kajd_Min, 1, 240},
    {"Vsego_Zagr", nullptr, &Settings::Vsego_Zagr, 1, 99},
    {"Vsego_File", nullptr, &Settings::Vsego_File, 1, 99},
    {"Vid", nullptr, &Settings::Vid, 1, 1},
    {"Fon_Blue", nullptr, &Settings::Fon_Blue, 0, 255},
    {"Fon_Green", nullptr, &Settings::Fon_Green, 0, 255},
    {"Fon_Red", nullptr, &Settings::Fon_Red, 0, 255},
    {"Yarkost", nullptr, &Settings::Yarkost, 50, 150},
}};

// Gives a part of the same text, empty when it holds nothing but blanks; no characters are copied.
std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Only A to Z are folded, whatever the locale; names of different length are unequal.
bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A decimal integer with an optional sign that fits 32 bits, else nothing.
std::optional<int> parseInt(std::string_view v)
{
    v = trim(v);
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    // A blank value or a lone sign ends here as no number.
    if (v.empty()) return std::nullopt;
    long long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        // Stopping here keeps n from overflowing on a long run of digits. 2147483648 itself must
        // pass, since with a minus it is the lowest int; without one the test after the loop
        // refuses it.
        if (n > 2147483648LL) return std::nullopt;
    }
    if (negative) n = -n;
    if (n > 2147483647LL) return std::nullopt;
    return static_cast<int>(n);
}

// The lines of the file, a UTF-8 byte-order mark before the first one left out (an editor may add
// one, and the first section's name would not be recognised behind it).
std::vector<std::string_view> splitLines(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        // On the last line nl is npos and the substring runs to the end of the text. A newline at
        // the very end adds no empty line after it.
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// "[name]" gives name; any other line nothing.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // "[]" gives an empty name rather than nothing, so it still counts as a heading and ends the
    // section before it. Text after the bracket is ignored.
    return trim(line.substr(1, close - 1));
}

struct KeyLine { std::string_view key, value; };
std::optional<KeyLine> keyLine(std::string_view line)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // The split is at the first equals sign, so a further one belongs to the value. The value
    // stays untrimmed here; parseInt trims it.
    return KeyLine{trim(t.substr(0, eq)), t.substr(eq + 1)};
}

bool isOurKey(std::string_view key)
{
    return std::any_of(kKeys.begin(), kKeys.end(), [&](const SettingKey& k) { return sameName(key, k.key); });
}

}  // namespace

const std::array<SettingKey, 17>& settingKeys() { return kKeys; }

IntRange rangeOf(const Settings& s, int Settings::*number)
{
    // Vid is tested before the table, whose entry of 1 to 1 would otherwise hide the views beyond
    // the first. A viewCount of 0 still gives 1 to 1, so the lower bound does not pass the upper
    // one, as std::clamp requires.
    if (number == &Settings::Vid) return {1, std::max(1, s.viewCount)};
    for (const auto& k : kKeys)
        if (k.number == number) return {k.min, k.max};
    for (const auto& b : scenarioBytes())
        if (b.number == number) return {b.min, b.max};
    return {INT32_MIN, INT32_MAX};
}

int clampSetting(const Settings& s, int Settings::*number, int value)
{
    const IntRange r = rangeOf(s, number);
    return std::clamp(value, r.min, r.max);
}

void readSettingsText(Settings& s, std::string_view iniText)
{
    // The first occurrence of a key in the first "Setting" section counts, as with the system's ini
    // files; names compare without case.
    std::array<std::optional<std::string_view>, 17> found;
    bool inSection = false, seenSection = false;
    for (std::string_view line : splitLines(iniText)) {
        if (auto name = sectionName(line)) {
            // Any heading after our section ends the search, so a second section of the same name
            // is not read.
            if (seenSection && inSection) break;
            inSection = sameName(*name, kSection);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection) continue;
        // The first line of a key wins even when its value is no number; a later duplicate is not
        // tried.
        if (auto kv = keyLine(line))
            for (size_t i = 0; i < kKeys.size(); ++i)
                if (!found[i] && sameName(kv->key, kKeys[i].key)) found[i] = kv->value;
    }
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const SettingKey& k = kKeys[i];
        std::optional<int> v = found[i] ? parseInt(*found[i]) : std::nullopt;
        if (k.flag) {
            // Any number other than 0 switches the flag on.
            if (v) s.*k.flag = *v != 0;
        } else {
            const int def = k.number == &Settings::Vid ? 1 : s.*k.number;
            // A value kept for want of a new one goes through the clamp too. Yarkost=200 becomes
            // 150, and Vid=5 with three views becomes 3.
            s.*k.number = clampSetting(s, k.number, v.value_or(def));
        }
    }
}

std::string settingsText(const Settings& s, std::string_view oldText)
{
    // Splitting drops the line ends and a byte-order mark, so the result has CR LF throughout and
    // no mark.
    std::vector<std::string_view> lines = splitLines(oldText);
    std::string ours = std::string("[") + kSection + "]\r\n";
    for (const auto& k : kKeys)
        ours += std::string(k.key) + "=" + std::to_string(k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number) + "\r\n";

    std::string out;
    bool written = false, inOurs = false;
    std::string extra;  // unknown keys of the old "Setting" section, kept after ours
    auto flushOurs = [&] {
        out += ours + extra;
        extra.clear();
        written = true;
    };
    for (std::string_view line : lines) {
        if (auto name = sectionName(line)) {
            if (inOurs) flushOurs();
            // Only the first such section is replaced. A later one is copied as it stands, in step
            // with the reader, which ignores it.
            inOurs = !written && sameName(*name, kSection);
            if (inOurs) continue;
        } else if (inOurs) {
            auto kv = keyLine(line);
            // Comments and unknown keys move behind the known keys; old lines of known keys and
            // blank lines are dropped, as `ours` already holds the current values.
            if (!(kv && isOurKey(kv->key)) && !trim(line).empty()) extra += std::string(line) + "\r\n";
            continue;
        }
        out += std::string(line) + "\r\n";
    }
    // The section was the last one of the file, so no heading came to write it out.
    if (inOurs) flushOurs();
    if (!written) {
        // A blank line parts the new section from the text before it, unless one is there already.
        // When out is not empty, lines has at least one element, so back() is valid.
        if (!out.empty() && trim(lines.back()).size() != 0) out += "\r\n";
        out += ours;
    }
    return out;
}

// The old text of the file; none when it is missing or no plain file.
static std::string oldText(const std::string& path)
{
    std::string text;
    if (!platform::fileExists(path) || !platform::readWholeFile(path, text)) text.clear();
    return text;
}

void readSettingsFile(Settings& s, const std::string& path)
{
    const std::string text = oldText(path);
    // A missing file is read as an empty text: Vid becomes 1 and the other numbers are still
    // clamped.
    readSettingsText(s, text);
}

bool writeSettingsFile(const Settings& s, const std::string& path)
{
    // The file is read again just before writing, so that other sections changed while the program
    // ran are kept.
    if (platform::writeFileAtomically(path, settingsText(s, oldText(path)))) return true;
    platform::showErrorBox("Не удалось записать файл Vorn.ini: настройки не сохранены.", "Ошибка!");
    return false;
}

void initSettings(Settings& s, int viewCount, std::span<const uint8_t, kSnapshotHeaderSize> header,
                  const std::string& iniPath)
{
    // viewCount goes first because it bounds Vid, both in the clamp below and when the file is
    // read.
    s.viewCount = std::max(1, viewCount);
    s.Vid = clampSetting(s, &Settings::Vid, s.Vid);
    scenarioFromHeader(s, header);
    readSettingsFile(s, iniPath);
}

}  // namespace vorn
