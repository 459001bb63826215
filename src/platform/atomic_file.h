#pragma once
// Every file the system writes goes through here: the bytes are written to a temporary file in the
// same folder and renamed over the old one, so a crash never leaves a truncated file.
#include <string>
#include <string_view>

namespace vorn::platform {

// Returns false (and leaves any old file untouched) when the file could not be written.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Whole-file read; false when the file cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

bool fileExists(const std::string& path);

}  // namespace vorn::platform
