/*
 * Carries the scenario settings between the settings object and the snapshot header; one table
 * gives each number's byte and range for both directions.
 */
#include "simulation/setting_values.h"

#include "line_model/snapshot_file.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr ScenarioByte kScenario[] = {
    {20, &Settings::Max_Opozd_Pass, 1, 12}, {21, &Settings::Max_Opozd_Gruz, 1, 12},
    {22, &Settings::Sr_Opozd_Pass, 0, 10},  {23, &Settings::Sr_Opozd_Gruz, 0, 10},
    {24, &Settings::Avt_Form_Nij, 0, 10},   {25, &Settings::Avt_Form_Sever, 0, 10},
};

}  // namespace

std::span<const ScenarioByte> scenarioBytes() { return kScenario; }

void scenarioFromHeader(Settings& s, std::span<const uint8_t, kSnapshotHeaderSize> h)
{
    s.Avtom_Formir = h[header::kScenario] != 0;
    // A zero byte becomes the lowest allowed value: from an all-zero header Max_Opozd_Pass comes
    // out as 1, not 0.
    for (const auto& b : kScenario) s.*b.number = std::clamp<int>(h[b.byte], b.min, b.max);
}

void scenarioToHeader(const Settings& s, std::span<uint8_t, kSnapshotHeaderSize> h)
{
    h[header::kScenario] = s.Avtom_Formir ? 1 : 0;
    for (const auto& b : kScenario) h[b.byte] = static_cast<uint8_t>(std::clamp(s.*b.number, b.min, b.max));
}

}  // namespace vorn
