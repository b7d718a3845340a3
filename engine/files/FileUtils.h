#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

// The engine's file access: the writable folder, the search paths that packaged files are found
// through, and whole-file reads and writes.
//
// Names and paths:
// - An absolute path is used as given.
// - A relative name that is read (files, directories) is looked up in each search path in order;
//   the first folder that has it wins.
// - A relative path that is written, created or removed is taken under the writable path.
// - A relative name may not leave its folder through "..": such a name is refused with a log line.
//
// Writes are atomic: the data goes to a temporary file beside the target, which is flushed, closed
// and then renamed over the target, so the target holds either its old or its new content, never a
// part. Every successful write is reported to the write hook.
//
// Nothing is cached: a file written, removed or added by anyone is seen by the next call.
// The calls may be made from any thread.
class FileUtils {
public:
    using WriteHook = std::function<void(const std::string& path)>;

    static FileUtils& shared();

    // Stored ending with '/'. An empty path stays empty, meaning the current folder.
    void setWritablePath(std::string path);
    std::string getWritablePath() const;

    // Packaged data folders first; each is stored ending with '/' (an empty one stays empty).
    void setSearchPaths(std::vector<std::string> paths);
    // Appends the folder after the existing ones, or puts it before them when `front` is true.
    void addSearchPath(std::string path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    // Goes up whenever the search paths change: callers that cache resolved names compare it
    // instead of copying the list.
    uint64_t getSearchPathsVersion() const { return _searchPathsVersion.load(); }

    static bool isAbsolutePath(std::string_view path);

    // The path of the first existing file (not a directory) for `name`; "" when there is none.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view nameOrPath) const;
    bool isDirectoryExist(std::string_view path) const;

    // Names of the direct entries of a directory (no "." and ".."), sorted; empty and a log line
    // when it cannot be read.
    std::vector<std::string> listDirectory(std::string_view path) const;
    // Makes one directory with the permission bits `mode`, narrowed by the process's umask as for
    // any file the program makes. True when it was made or a directory is already there.
    bool createDirectory(std::string_view path, unsigned mode = 0777);
    // Removes a file (not a directory). False, with a log line, when there was none to remove.
    bool removeFile(std::string_view path);

    // The whole content; false, with one log line naming the file, when it is missing or cannot be
    // read. `resolvedPath`, when given, receives the path that was read.
    bool getContentsOfFile(std::string_view name, std::string& out, std::string* resolvedPath = nullptr) const;
    // The whole content; empty, with a log line, when it is missing or cannot be read.
    std::string getDataFromFile(std::string_view name) const;
    std::string getStringFromFile(std::string_view name) const;

    // Atomic whole-file writes; false, with a log line, when the file could not be replaced (its
    // old content, if any, is then still there).
    bool writeStringToFile(std::string_view data, std::string_view path);
    bool writeDataToFile(std::string_view data, std::string_view path);

    // Property lists (see PropertyList): missing or unreadable files read as empty.
    ValueMap getValueMapFromFile(std::string_view name) const;
    ValueVector getValueVectorFromFile(std::string_view name) const;
    bool writeValueMapToFile(const ValueMap& map, std::string_view path);
    bool writeValueVectorToFile(const ValueVector& vector, std::string_view path);

    // Called with the written path after every successful write; null to stop.
    void setWriteHook(WriteHook hook);

    // The path a write, removal or mkdir of `path` acts on: an absolute path as it is, a relative
    // one inside the writable folder; "" (logged) for a name that climbs out of it.
    std::string pathForWriting(std::string_view path) const;

private:
    FileUtils() = default;

    // `name` under the first search path where it is a file (or a directory); "" when none has it.
    std::string resolve(std::string_view name, bool wantDirectory) const;

    mutable std::mutex _mutex;
    std::string _writablePath;
    std::vector<std::string> _searchPaths;
    std::atomic<uint64_t> _searchPathsVersion{0};
    WriteHook _writeHook;
};

}  // namespace eng
