#pragma once
// Typed errors. Every access by a number taken from the data file or a snapshot is checked and throws
// one of these instead of reading or writing out of range; the event entry points catch them.
#include <stdexcept>
#include <string>

namespace vorn {

// A bad number in the line's data: an index beyond its block or list, a walk without its end.
// `what()` is the text shown to the trainee.
class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& text, std::string caption = "Ошибка данных")
        : std::runtime_error(text), caption_(std::move(caption)) {}
    const std::string& caption() const { return caption_; }

private:
    std::string caption_;
};

// A malformed snapshot file.
class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Section and switch numbers in data messages: four hexadecimal digits and a suffix ("0041h").
std::string hex4(unsigned value, char suffix = 'h');

}  // namespace vorn
