#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Unpacks zip archives that come from outside.
class ZipArchive {
  public:
    struct Result {
        bool ok = false;
        int zipError = 0;     // the zip library's error code, 0 when the fault is not the library's
        std::string message;  // what went wrong, with the archive and the entry
        std::vector<std::string> written;  // entry paths put in place, in archive order
    };

    // Unpacks every entry under `folder` (which ends with '/').
    // - Every entry name is checked first: one that is absolute or leaves the folder with ".."
    //   refuses the whole archive, and nothing is written.
    // - So are the sizes the entry list declares: when they add up to more than `maxTotalBytes`
    //   nothing is written; an entry that unpacks to more than its declared size, or an archive
    //   that unpacks to more than `maxTotalBytes`, stops the unpack as a damaged archive.
    // - Each file goes to a temporary name beside its target; the targets are replaced only after
    //   the whole archive has been read without error, so a damaged archive leaves no part file
    //   under a real name.
    // - Stops soon after `cancel` is raised (when given), writing nothing more.
    // - `accept`, when given, is asked about every entry name (a folder's without its '/') before
    //   anything is written; one it refuses refuses the whole archive, as an unsafe name does.
    using EntryFilter = std::function<bool(std::string_view name)>;
    static Result extractTo(const std::string& archivePath, const std::string& folder,
                            const std::atomic<bool>* cancel = nullptr,
                            uint64_t maxTotalBytes = kDefaultMaxTotalBytes, const EntryFilter& accept = {});

    // The unpacked size an archive may have unless the caller says otherwise.
    static constexpr uint64_t kDefaultMaxTotalBytes = uint64_t(512) << 20;

    // Suffix of the temporary files of an unpack in progress.
    static constexpr const char* kTemporarySuffix = ".unpack~";
};

}  // namespace eng
