#pragma once
// Code pages of the data file. The station-name block is in code page 866; the system's texts are
// single-byte Windows-1251 in the original and UTF-8 here.
#include <string>

namespace vorn::platform {

// Code page 866 to Windows-1251 for the Russian letters; every other byte is unchanged.
std::string Dos_V_Win(const std::string& cp866);
// Windows-1251 bytes to UTF-8.
std::string cp1251ToUtf8(const std::string& cp1251);
// UTF-8 to Windows-1251; characters outside the code page become '?'.
std::string utf8ToCp1251(const std::string& utf8);

}  // namespace vorn::platform
