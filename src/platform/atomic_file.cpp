/*
 * Replaces files whole by writing a temporary neighbour, flushing it and renaming it over the
 * target, with a few small file helpers beside. `writeTemporaryFile` must succeed before
 * `commitTemporaryFile` gets its name; between the two calls the old file is still in place, which
 * leaves room for rotating copies. Failures come back as false, with the system's reason in
 * `error` where the caller passes one.
 */
#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::platform {

namespace {

// Negative means no limit. The allowance is shared by all writes and shrinks with each of them.
long long diskSpaceForTests = -1;

// Removes the temporary files an interrupted earlier write of `path` left: its name, ".tmp" and the six
// letters or digits a temporary name gets.
void removeOldTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    // A folder that cannot be listed just ends the loop; the clean-up never stops the write that
    // follows.
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "a.sav" the prefix is "a.sav.tmp", so only names of exactly 15 characters go on to
        // the letter check.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!std::all_of(name.begin() + long(prefix.size()), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        std::error_code kindError;
        if (it->is_regular_file(kindError)) fs::remove(it->path(), kindError);
    }
}

}  // namespace

void setDiskSpaceForTests(long long bytes) { diskSpaceForTests = bytes; }

bool writeTemporaryFile(const std::string& path, std::string_view bytes, std::string& tempPath, std::string* error)
{
    removeOldTemporaries(path);
    // mkstemp replaces the X's in place, so `tmpl` holds the real name afterwards. It creates the
    // file for the owner alone, hence the chmod at the end.
    std::string tmpl = path + ".tmpXXXXXX";
    int fd = mkstemp(tmpl.data());
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    if (fd < 0) return fail("cannot create a temporary file");
    auto abandon = [&](const char* what) {
        // close and unlink may overwrite errno, and `fail` builds its text from it.
        const int saved = errno;
        ::close(fd);
        ::unlink(tmpl.c_str());
        errno = saved;
        return fail(what);
    };
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        size_t chunk = left;
        if (diskSpaceForTests >= 0) {
            if (diskSpaceForTests == 0) {
                errno = ENOSPC;
                return abandon("cannot write");
            }
            // With 10 bytes allowed and 25 to write, 10 are written, then the next round finds 0
            // and fails with ENOSPC.
            chunk = std::min<size_t>(chunk, size_t(diskSpaceForTests));
        }
        ssize_t n = ::write(fd, p, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write");
        }
        if (diskSpaceForTests >= 0) diskSpaceForTests -= n;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The bytes must be on disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (::fsync(fd) != 0) return abandon("cannot flush");
    // close can still report a write error. `abandon` is not used here, as it would close the
    // descriptor a second time.
    if (::close(fd) != 0) {
        ::unlink(tmpl.c_str());
        return fail("cannot flush");
    }
    ::chmod(tmpl.c_str(), 0644);
    tempPath = tmpl;
    return true;
}

bool commitTemporaryFile(const std::string& tempPath, const std::string& path, std::string* error)
{
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
        if (error) *error = std::string("cannot rename: ") + std::strerror(errno);
        ::unlink(tempPath.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const size_t slash = path.find_last_of('/');
    // "a.sav" gives ".", "/a.sav" gives "/" and "dir/a.sav" gives "dir".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // A folder that could not be opened or flushed does not count as failure, since the new file
    // is already in place.
    return true;
}


bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    std::string temp;
    return writeTemporaryFile(path, bytes, temp, error) && commitTemporaryFile(temp, path, error);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool renameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool keepCopyOf(const std::string& existing, const std::string& copy)
{
    // link refuses an existing `copy`; the fallback below then replaces it. A later atomic write
    // of `existing` puts a new file under that name, so the linked copy keeps the old contents.
    if (::link(existing.c_str(), copy.c_str()) == 0) return true;
    std::string bytes;
    return readWholeFile(existing, bytes) && writeFileAtomically(copy, bytes);
}

bool makeNewFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    // Works on the text alone: the file need not exist and links are not resolved. On an error the
    // path comes back as given.
    return ec ? path : p.lexically_normal().string();
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    if (!fileExists(path)) return false;  // a folder of that name is no file
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        // A read error of an existing file (the stream buffer throws it): unreadable, not an exception.
        bytes.clear();
        return false;
    }
    // An empty file gives true with empty `bytes`, so only the result tells it from a failure.
    return !in.bad();
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace vorn::platform
