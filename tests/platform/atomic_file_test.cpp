#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace vorn::platform;
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheOldFileWholeAndLeavesNoTemporary)
{
    const fs::path dir = fs::temp_directory_path() / ("vorn_atomic_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "Save.sav").string();

    ASSERT_TRUE(writeFileAtomically(path, std::string("first\0bytes", 11)));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    std::string back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);

    // A folder of the same name is no file to read.
    EXPECT_FALSE(readWholeFile(dir.string(), back));

    // A folder that cannot be written: the call reports failure with a reason.
    std::string error;
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "x.ini").string(), "x", &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}
