#pragma once
// The settings of the settings window `TForm_Nastr` (the values themselves in
// `simulation/setting_values.h`): the keys of "Vorn.ini" (section "Setting"), their ranges, the
// file's reading and writing, and the seven scenario settings in the snapshot header.
#include "line_model/snapshot_format.h"
#include "simulation/setting_values.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// One key of "Vorn.ini": a Boolean (flag) or an integer (number) member with its range.
struct SettingKey {
    const char* key;
    bool Settings::*flag = nullptr;
    int Settings::*number = nullptr;
    int min = 0, max = 0;  // integers; `Vid` takes viewCount as its upper bound
};
const std::array<SettingKey, 17>& settingKeys();

// The range of a numeric setting, the scenario ones included.
struct IntRange { int min, max; };
IntRange rangeOf(const Settings& s, int Settings::*number);
// A value brought into the setting's range (the nearest bound).
int clampSetting(const Settings& s, int Settings::*number, int value);

// Reads the 17 keys from the text of an ini file; each missing key, or a value that is not a
// decimal number, keeps the current value (`Vid` falls back to 1); numbers are brought into range.
void readSettingsText(Settings& s, std::string_view iniText);
// The text of the file with the 17 keys, Booleans as 1 and 0. Other sections and unknown keys of
// `oldText` are kept.
std::string settingsText(const Settings& s, std::string_view oldText = {});

// Reads "Vorn.ini"; a missing or unreadable file leaves every setting as it is.
void readSettingsFile(Settings& s, const std::string& path);
// Writes the file atomically; a failure is told in a box ("Ошибка!") and gives false.
bool writeSettingsFile(const Settings& s, const std::string& path);

// The headless part of the settings window's creation: the view bound S, the scenario settings from
// the header, then the file.
void initSettings(Settings& s, int viewCount, std::span<const uint8_t, kSnapshotHeaderSize> Zagolovok_Sohr,
                  const std::string& iniPath);

}  // namespace vorn
