/*
 * Turns names into paths and reads, writes and lists files. Reads go through fullPathForFilename,
 * which tries the search paths in order; writes, removals and new directories go through
 * pathForWriting, which places relative names in the writable folder. Files are read whole, and
 * written by way of a temporary file and a rename. The mutex guards the paths and the write hook,
 * which are copied out under it, so disk access and the hook run without the lock.
 */
#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// An empty path stays empty: adding a slash would turn it into the root directory.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Printf arguments for a string_view.
#define SV(s) static_cast<int>((s).size()), (s).data()

// `name` with "." and empty parts dropped and ".." applied; nullopt when a ".." would climb above
// the folder the name is relative to.
std::optional<std::string> normalizeRelative(std::string_view name) {
    // The parts work as a stack: "a/./b//../c" pushes a and b, drops b at ".." and gives "a/c",
    // while "a/../../b" finds the stack empty at the second ".." and fails. Only the text is
    // looked at, not links on the disk.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view part = name.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    out.reserve(name.size());
    for (std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

bool isFilePath(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectoryPath(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps a lone "/", which would otherwise become an empty path.
std::string stripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool readWholeFile(const std::string& path, std::string& out, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    // The size is only a first guess, since the file may change or report 0; the loop below reads
    // on until read returns 0.
    size_t expected = (::fstat(fd, &st) == 0 && st.st_size > 0) ? static_cast<size_t>(st.st_size) : 0;
    out.clear();
    out.resize(std::max<size_t>(expected, 4096));
    size_t used = 0;
    for (;;) {
        // Also happens when the guess was exact: a 10000-byte file fills the buffer, which must
        // grow so that the next read can report the end.
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close, which may overwrite errno.
            error = errno;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    return true;
}

// Writes `data` to a new temporary file beside `path`, flushes it to the disk and renames it over
// `path`. On any failure the temporary file is removed and `path` is left as it was.
bool writeAtomically(const std::string& path, std::string_view data, std::string& why) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    // Only a name already taken is tried again, with the next counter value; any other error ends
    // the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes the open fail on an existing file instead of writing into it; the umask
        // narrows 0666.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = std::string("cannot create a temporary file beside it: ") + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* step) {
        // Built first, as close and unlink may change errno.
        why = std::string(step) + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write the temporary file");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Without the flush, a crash after the rename could leave the new name with incomplete data.
    if (::fsync(fd) != 0) return fail("cannot flush the temporary file");
    int closed = ::close(fd);
    // Cleared even when close failed, so that fail does not close the number a second time, when
    // another thread may already have reused it.
    fd = -1;
    if (closed != 0) return fail("cannot close the temporary file");
    // Replaces the target in one step, so a reader sees the old or the new content; that needs
    // both on one file system, hence a temporary file beside it.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot move the temporary file over it");
    return true;
}

}  // namespace

FileUtils& FileUtils::shared() {
    // Never destroyed, so that code running at exit can still log and write.
    static FileUtils* instance = new FileUtils();
    return *instance;
}

void FileUtils::setWritablePath(std::string path) {
    std::lock_guard lock(_mutex);
    _writablePath = withSlash(std::move(path));
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(_mutex);
    return _writablePath;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    for (std::string& p : paths) p = withSlash(std::move(p));
    std::lock_guard lock(_mutex);
    _searchPaths = std::move(paths);
    ++_searchPathsVersion;
}

void FileUtils::addSearchPath(std::string path, bool front) {
    path = withSlash(std::move(path));
    std::lock_guard lock(_mutex);
    if (front) _searchPaths.insert(_searchPaths.begin(), std::move(path));
    else _searchPaths.push_back(std::move(path));
    ++_searchPathsVersion;
}

// Returns a copy, so resolve can walk the roots while another thread changes the list.
std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(_mutex);
    return _searchPaths;
}

bool FileUtils::isAbsolutePath(std::string_view path) { return fs::path(path).is_absolute(); }

std::string FileUtils::resolve(std::string_view name, bool wantDirectory) const {
    std::optional<std::string> relative = normalizeRelative(name);
    if (!relative) {
        log("file utils: refusing \"%.*s\": a relative name may not climb out of its folder with \"..\"", SV(name));
        return {};
    }
    // The first root that has the name wins: with "/mod/" before "/base/", an a.png in both gives
    // "/mod/a.png".
    for (const std::string& root : getSearchPaths()) {
        std::string candidate = root + *relative;
        if (wantDirectory ? isDirectoryPath(candidate) : isFilePath(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    if (name.empty()) return {};
    if (isAbsolutePath(name)) {
        std::string path(name);
        return isFilePath(path) ? path : std::string();
    }
    return resolve(name, false);
}

bool FileUtils::isFileExist(std::string_view nameOrPath) const { return !fullPathForFilename(nameOrPath).empty(); }

bool FileUtils::isDirectoryExist(std::string_view path) const {
    if (path.empty()) return false;
    if (isAbsolutePath(path)) return isDirectoryPath(std::string(path));
    return !resolve(path, true).empty();
}

std::string FileUtils::pathForWriting(std::string_view path) const {
    if (isAbsolutePath(path)) return std::string(path);
    std::optional<std::string> relative = normalizeRelative(path);
    // A name such as "a/.." normalizes to nothing and would mean the writable folder itself.
    if (!relative || relative->empty()) {
        log("file utils: refusing \"%.*s\": expected a path inside the writable folder", SV(path));
        return {};
    }
    // Nothing is created or checked here; a missing parent folder shows up when the caller uses
    // the path.
    return getWritablePath() + *relative;
}

std::vector<std::string> FileUtils::listDirectory(std::string_view path) const {
    std::vector<std::string> names;
    // An empty path resolves to the first search path that exists as a directory.
    std::string dir = isAbsolutePath(path) ? std::string(path) : resolve(path, true);
    if (dir.empty()) {
        log("file utils: cannot list \"%.*s\": no such directory in the search paths", SV(path));
        return names;
    }
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // A listing that broke off halfway is dropped, so callers get all the names or none.
    if (ec) {
        log("file utils: cannot list \"%s\": %s", dir.c_str(), ec.message().c_str());
        names.clear();
        return names;
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool FileUtils::createDirectory(std::string_view path, unsigned mode) {
    std::string dir = pathForWriting(path);
    if (dir.empty()) return false;
    dir = stripTrailingSlashes(std::move(dir));
    mode &= 07777;
    if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0) {
        // An existing directory counts as success and keeps its mode. Missing parents are not
        // made, so they end in the failure below.
        if (errno == EEXIST && isDirectoryPath(dir)) return true;
        log("file utils: cannot create the directory \"%s\": %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::removeFile(std::string_view path) {
    std::string file = pathForWriting(path);
    if (file.empty()) return false;
    if (isDirectoryPath(file)) {
        log("file utils: cannot remove \"%s\": expected a file, found a directory", file.c_str());
        return false;
    }
    if (::unlink(file.c_str()) != 0) {
        log("file utils: cannot remove \"%s\": %s", file.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::getContentsOfFile(std::string_view name, std::string& out, std::string* resolvedPath) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    // Set on failure too, to the name as asked, so the caller has something to report.
    if (resolvedPath) *resolvedPath = path.empty() ? std::string(name) : path;
    if (path.empty()) {
        // A refused name has been logged already.
        if (isAbsolutePath(name)) log("file utils: no file \"%.*s\"", SV(name));
        else if (normalizeRelative(name)) log("file utils: no file \"%.*s\" in the search paths", SV(name));
        return false;
    }
    int error = 0;
    if (!readWholeFile(path, out, error)) {
        log("file utils: cannot read \"%s\": %s", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

// The success flag is dropped: a missing file and an empty one both give an empty string.
std::string FileUtils::getDataFromFile(std::string_view name) const {
    std::string data;
    getContentsOfFile(name, data);
    return data;
}

std::string FileUtils::getStringFromFile(std::string_view name) const { return getDataFromFile(name); }

bool FileUtils::writeDataToFile(std::string_view data, std::string_view path) {
    std::string target = pathForWriting(path);
    if (target.empty()) return false;
    std::string why;
    if (!writeAtomically(target, data, why)) {
        logProblem("file utils: cannot write \"%s\": %s", target.c_str(), why.c_str());
        return false;
    }
    // Copied so that the hook runs outside the lock and may call methods that take it. It is
    // called only after the rename, with the resolved path.
    WriteHook hook;
    {
        std::lock_guard lock(_mutex);
        hook = _writeHook;
    }
    if (hook) hook(target);
    return true;
}

bool FileUtils::writeStringToFile(std::string_view data, std::string_view path) { return writeDataToFile(data, path); }

ValueMap FileUtils::getValueMapFromFile(std::string_view name) const { return PropertyList::readValueMapFile(name); }

ValueVector FileUtils::getValueVectorFromFile(std::string_view name) const {
    return PropertyList::readValueVectorFile(name);
}

// Goes through the same steps as other writes, so the file is replaced in one step and the write
// hook is told.
bool FileUtils::writeValueMapToFile(const ValueMap& map, std::string_view path) {
    return writeStringToFile(PropertyList::writeToString(map), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, std::string_view path) {
    return writeStringToFile(PropertyList::writeToString(vector), path);
}

void FileUtils::setWriteHook(WriteHook hook) {
    std::lock_guard lock(_mutex);
    _writeHook = std::move(hook);
}

}  // namespace eng
