#pragma once
// The settings of the settings window `TForm_Nastr`, as one plain object: the window edits it, the
// model reads it. Seventeen settings live in "Vorn.ini" (section "Setting"), the seven scenario
// settings in the snapshot header; reading and writing them is the console's (`console/settings.h`).
#include "line_model/snapshot_format.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vorn {

struct Settings {
    // Kept in "Vorn.ini", in the file's order. Each is named after its key; the control is
    // CheckBox_<key> or SpinEdit_<key> (TrackBar_Yarkost for the brightness).
    bool Pokaz_Knopki = true;     // "Показывать кнопки управления"
    bool Podskazki = true;        // "Показывать подсказки к кнопкам управления"
    bool Sohr_Kajd = true;        // "Сохраняться каждые": numbered snapshot copies, else one backup
    bool Sohr_GID = true;         // "Сохранять ГИД при смене суток. Всего файлов"
    bool Ne_skrivat_menu = true;  // "Не скрывать главное меню"
    bool Bez_Zagol = false;       // "Окно схемы без заголовка" (next start)
    bool Dokl = true;             // "Доклады ДСП о прибытии, отправлении и проследовании"
    bool Golos = true;            // "ДСП вызывают голосом"
    bool Vse_Tochki = false;      // "Перегоны со всеми точками" (next layout)
    int Sohr_Kajd_Min = 10;       // 1..240 simulated minutes between disk saves
    int Vsego_Zagr = 10;          // 1..99 numbered snapshot copies
    int Vsego_File = 10;          // 1..99 archived executed-movement sheets
    int Vid = 1;                  // 1..viewCount: the view of the scheme (next layout)
    int Fon_Blue = 80;            // 0..255
    int Fon_Green = 128;          // 0..255
    int Fon_Red = 80;             // 0..255
    int Yarkost = 100;            // 50..150 background brightness in per cent

    // S: the number of views of Data_Graph_Vid, the upper bound of `Vid`.
    int viewCount = 1;

    // Scenario settings, snapshot header bytes 19..25 (the design values never reach a run: they are
    // always replaced from the header, all zero on a fresh start).
    bool Avtom_Formir = true;  // 19 CheckBox_Avtom_Formir "Автоматическое формирование неграфиковых поездов"
    int Max_Opozd_Pass = 2;    // 20 SpinEdit_Max_Opozd_Pass, 1..12 hours
    int Max_Opozd_Gruz = 5;    // 21 SpinEdit_Max_Opozd_Gruz, 1..12 hours
    int Sr_Opozd_Pass = 2;     // 22 SpinEdit_Sr_Opozd_Pass, 0..10 per day and approach
    int Sr_Opozd_Gruz = 5;     // 23 SpinEdit_Sr_Opozd_Gruz, 0..10
    int Avt_Form_Nij = 2;      // 24 SpinEdit_Avt_Form_Nij, 0..10 pairs per day
    int Avt_Form_Sever = 5;    // 25 SpinEdit_Avt_Form_Sever, 0..10 pairs per day
};

// The scenario settings travel in the snapshot header `Zagolovok_Sohr` (bytes 19..25): the check box
// in byte 19, then the six numbers, each with its header byte and range.
struct ScenarioByte {
    size_t byte;
    int Settings::*number;
    int min, max;
};
std::span<const ScenarioByte> scenarioBytes();
void scenarioFromHeader(Settings& s, std::span<const uint8_t, kSnapshotHeaderSize> Zagolovok_Sohr);
void scenarioToHeader(const Settings& s, std::span<uint8_t, kSnapshotHeaderSize> Zagolovok_Sohr);

}  // namespace vorn
