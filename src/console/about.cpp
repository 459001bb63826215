/*
 * Builds the strings of the about box: a caption, and a fixed text with the version line, computed
 * from the format word, joined into its middle.
 */
#include "console/about.h"

namespace vorn {

std::string versionLine(int32_t v)
{
    const int high = (v >> 8) & 0xFF, low = v & 0xFF;
    // Appended piece by piece: GCC 12 falsely warns about a literal put in front of a string.
    std::string s = "v ";
    s += std::to_string(high >> 4);
    s += '.';
    s += std::to_string(high & 0xF);
    if (low != 0) {
        s += '.';
        s += std::to_string(low >> 4);
        if ((low & 0xF) != 0) {
            s += '.';
            s += std::to_string(low & 0xF);
        }
    }
    return s;
}

std::string aboutCaption() { return "   О программе"; }

std::string aboutText(int32_t Versiya_Formata)
{
    return "Тренажёр поездного диспетчера участка с диспетчерской централизацией:\r"
           "мнемосхема станций и перегонов, маршруты, задания ДСП, графики движения.\r"
           "Участок Нижневартовск-I - Сургут с примыканием Ингуягун.\r"
           "\r" +
           versionLine(Versiya_Formata) +
           "\r"
           "\r"
           "Разработка: команда тренажёра «Ворн ДНЦ».\r"
           "\r"
           "Демонстрационный участок и его схема созданы для этого тренажёра.";
}

}  // namespace vorn
