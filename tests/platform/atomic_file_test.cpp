#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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

    // The temporaries an interrupted write left are removed at the next write of the same file;
    // other files that only look alike stay.
    ASSERT_TRUE(writeFileAtomically((dir / "other").string(), ""));
    for (const char* name : {"Save.sav.tmpAb12Cd", "Save.sav.tmp000000", "Save.sav.tmpAb12C", "Vorn.ini.tmpAb12Cd",
                             "Save.sav.tmp-b12Cd"})
        fs::copy_file(dir / "other", dir / name);
    ASSERT_TRUE(writeFileAtomically(path, "third"));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Save.sav", "other", "Save.sav.tmpAb12C", "Vorn.ini.tmpAb12Cd", "Save.sav.tmp-b12Cd"}));
    for (const char* name : {"other", "Save.sav.tmpAb12C", "Vorn.ini.tmpAb12Cd", "Save.sav.tmp-b12Cd"}) fs::remove(dir / name);

    // A folder of the same name is no file to read.
    EXPECT_FALSE(readWholeFile(dir.string(), back));

    // A folder that cannot be written: the call reports failure with a reason.
    std::string error;
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "x.ini").string(), "x", &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}
