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

// The parts of a write that must be ordered with other file operations between them (a rotation of
// older copies): `writeTemporaryFile` writes and flushes the bytes to a new temporary file beside
// `path` and gives its name; `commitTemporaryFile` renames it over `path` (and removes it when the
// rename fails).
bool writeTemporaryFile(const std::string& path, std::string_view bytes, std::string& tempPath,
                        std::string* error = nullptr);
bool commitTemporaryFile(const std::string& tempPath, const std::string& path, std::string* error = nullptr);

// Small file operations that never throw; each gives false when it did not happen.
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);
// `copy` becomes a second name of `existing` (a copy where the file system has no links), so that
// `existing` stays in place all the while.
bool keepCopyOf(const std::string& existing, const std::string& copy);
// A new folder; false when it exists already or cannot be made.
bool makeNewFolder(const std::string& path);
// The path as an absolute one, for telling the user where a file is.
std::string absolutePath(const std::string& path);

// Tests: every file write after `bytes` more bytes fails as on a full disk; a negative value lifts
// the limit.
void setDiskSpaceForTests(long long bytes);

}  // namespace vorn::platform
