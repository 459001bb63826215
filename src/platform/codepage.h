#pragma once
// Code pages of the data file. The station-name block is in code page 866 and is turned into
// Windows-1251 as the file's rules say; the system holds every text as UTF-8.
#include <string>

namespace vorn::platform {

// Code page 866 to Windows-1251 for the Russian letters; every other byte is unchanged.
std::string Dos_V_Win(const std::string& cp866);
// Windows-1251 bytes to UTF-8.
std::string cp1251ToUtf8(const std::string& cp1251);
// UTF-8 to Windows-1251; characters outside the code page become '?'.
std::string utf8ToCp1251(const std::string& utf8);

}  // namespace vorn::platform
