/*
 * Writes track codes as Russian phrases and finds the section that belongs to a station's track.
 */
#include "line_model/track_codes.h"

#include "line_model/data_blocks.h"
#include "platform/message_box.h"

#include <array>

namespace vorn {

std::string Put_Str(int put, const std::string& pattern)
{
    static const std::array<std::string, 5> kPatterns = {"с *-го", "на *-й", "*-й", "по *-му", ""};
    bool known = false;
    for (const std::string& p : kPatterns) known = known || p == pattern;
    if (!known) {
        platform::showErrorBox("Неверный параметр \"" + pattern + "\"", "Ошибка");
        return {};
    }
    const size_t star = pattern.find('*');
    const std::string before = star == std::string::npos ? std::string() : pattern.substr(0, star);
    const std::string after = star == std::string::npos ? std::string() : pattern.substr(star + 1);

    std::string s = before;
    // "с" becomes "со" before a two: track 2 gives "со 2-го пути". The insert offset is in bytes,
    // past the two-byte "с".
    if (pattern.rfind("с", 0) == 0 && (put == 2 || put == 102)) s.insert(std::string("с").size(), "о");
    if (put <= 100) {
        s += (put == 1 ? std::string("I") : std::to_string(put)) + after;
    } else if (put == 101) {
        s += "IА";
    } else {
        // Second-park tracks drop the pattern's ending: 103 with "на *-й" gives "на 3А путь".
        s += std::to_string(put - 100) + "А";
    }
    if (!pattern.empty()) s += after == "-й" ? " путь" : " пути";
    return s;
}

uint16_t Vspom2(const DataFile& d, int stanz, int put)
{
    BlockView b(d, Block::Put);
    // The reverse of Put_Po_Sekz: station and track are matched, and the record's section is
    // returned.
    for (uint32_t p = b.begin(); b.at(p) != kEnd; p += 7)
        if (b.at(p + 3) == stanz && b.at(p + 4) == put) return b.at(p);
    return 0;
}

}  // namespace vorn
