/*
 * Vets the whole entry list of an archive before touching the disk, then unpacks in two stages.
 * listEntries copies names and declared sizes into memory, extractTo checks them, and
 * unpackCurrent streams one file entry at a time into a temporary file while a shared Budget
 * counts the bytes. Only when the last entry has been read are the temporary files renamed to
 * their targets. The zip handle has one current entry, so the entries are walked in archive order
 * both times.
 */
#include "engine/network/ZipArchive.h"

#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/network/Manifest.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// One line of the entry list, kept so that names and sizes can be judged before any data is
// unpacked. A folder's name keeps its trailing '/'.
struct Entry {
    std::string name;
    bool directory = false;
    uint64_t declaredSize = 0;  // uncompressed size in the entry list
};

// Bytes an unpack has written, against the entry's declared size and the archive's limit.
struct Budget {
    // Runs over all entries of one extractTo call; it is not reset between files.
    uint64_t total = 0;
    uint64_t maxTotal = 0;
};

// Names of every entry, in archive order; false with the error when the directory cannot be read.
bool listEntries(unzFile z, std::vector<Entry>& out, ZipArchive::Result& r, const std::string& archive) {
    int err = unzGoToFirstFile(z);
    while (err == UNZ_OK) {
        unz_file_info64 info{};
        // The first call asks only for the name's length; the second fills a string of exactly
        // that size.
        err = unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (err != UNZ_OK) break;
        std::string name(info.size_filename, '\0');
        err = unzGetCurrentFileInfo64(z, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                      nullptr, 0);
        if (err != UNZ_OK) break;
        Entry e;
        e.directory = !name.empty() && name.back() == '/';
        e.declaredSize = info.uncompressed_size;
        e.name = std::move(name);
        out.push_back(std::move(e));
        err = unzGoToNextFile(z);
    }
    // Running off the end of the list is the one good way out of the loop; any other code is a
    // read error.
    if (err == UNZ_END_OF_LIST_OF_FILE) return true;
    r.zipError = err;
    r.message = "cannot read the entry list of " + archive + " (zip error " + std::to_string(err) + ")";
    return false;
}

// Unpacks the current entry into `temp`; false with the error.
bool unpackCurrent(unzFile z, const std::string& temp, const Entry& e, const std::string& archive,
                   const std::atomic<bool>* cancel, Budget& budget, ZipArchive::Result& r) {
    const std::string& entry = e.name;
    // Held against the declared size of this entry alone, while budget.total goes on from the
    // entries before it.
    uint64_t entryBytes = 0;
    int err = unzOpenCurrentFile(z);
    if (err != UNZ_OK) {
        r.zipError = err;
        r.message =
            "cannot open entry \"" + entry + "\" of " + archive + " (zip error " + std::to_string(err) + ")";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(temp.c_str(), "wb"), &std::fclose);
    if (!out) {
        unzCloseCurrentFile(z);
        r.message = "cannot write " + temp + " for entry \"" + entry + "\" of " + archive;
        return false;
    }
    char chunk[64 * 1024];
    int n;
    // A positive n is a chunk, 0 the end of the entry, and a negative n a zip error, which is
    // looked at after the loop.
    while ((n = unzReadCurrentFile(z, chunk, sizeof chunk)) > 0) {
        entryBytes += static_cast<uint64_t>(n);
        budget.total += static_cast<uint64_t>(n);
        // Checked before the write, so the chunk that crosses a limit never reaches the disk. With
        // maxTotal 100000 and 65536 bytes already counted, a chunk of 40000 gives 105536 and ends
        // the unpack.
        if (entryBytes > e.declaredSize || budget.total > budget.maxTotal) {
            unzCloseCurrentFile(z);
            r.message = entryBytes > e.declaredSize
                            ? "entry \"" + entry + "\" of " + archive + " unpacks to more than the " +
                                  std::to_string(e.declaredSize) + " bytes it declares"
                            : archive + " unpacks to more than " + std::to_string(budget.maxTotal) + " bytes";
            return false;
        }
        if (std::fwrite(chunk, 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n)) {
            unzCloseCurrentFile(z);
            r.message = "cannot write " + temp + " for entry \"" + entry + "\" of " + archive;
            return false;
        }
        // Looked at once per chunk, so at most 64 KiB more is written after the flag goes up.
        if (cancel && cancel->load()) {
            unzCloseCurrentFile(z);
            r.message = "unpacking of " + archive + " was cancelled";
            return false;
        }
    }
    // Closing checks the entry's CRC.
    const int closeErr = unzCloseCurrentFile(z);
    // A read error takes precedence over the closing code, since it came first.
    if (n < 0 || closeErr != UNZ_OK) {
        r.zipError = n < 0 ? n : closeErr;
        r.message = "entry \"" + entry + "\" of " + archive + " is damaged (zip error " +
                    std::to_string(r.zipError) + ")";
        return false;
    }
    // fflush hands the stdio buffer to the system and fsync pushes it to the disk, so the data is
    // stored before the caller renames the file to its real name.
    const bool flushed = std::fflush(out.get()) == 0 && ::fsync(::fileno(out.get())) == 0;
    // release() keeps the deleter from closing the file a second time. fclose stands first in the
    // condition so that it runs even when the flush failed.
    if (std::fclose(out.release()) != 0 || !flushed) {
        r.message = "cannot finish writing " + temp + " for entry \"" + entry + "\" of " + archive;
        return false;
    }
    return true;
}

}  // namespace

ZipArchive::Result ZipArchive::extractTo(const std::string& archivePath, const std::string& folder,
                                         const std::atomic<bool>* cancel, uint64_t maxTotalBytes,
                                         const EntryFilter& accept) {
    // ok stays false until the very end, so every early return reports a failure.
    Result r;
    // Closes the archive on every return below.
    std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(archivePath.c_str()), &unzClose);
    if (!zip) {
        // unzOpen64 gives only a null handle and no code, so one is filled in here.
        r.zipError = UNZ_BADZIPFILE;
        r.message = archivePath + " is not a readable zip archive (damaged or cut short)";
        return r;
    }
    unzFile z = zip.get();

    std::vector<Entry> entries;
    if (!listEntries(z, entries, r, archivePath)) return r;
    for (const Entry& e : entries) {
        // Both checks see a folder without its slash: "maps/" is tested as "maps". The directory
        // flag implies a non-empty name, so size() - 1 cannot wrap.
        const std::string_view name =
            e.directory ? std::string_view(e.name).substr(0, e.name.size() - 1) : std::string_view(e.name);
        if (!Manifest::isSafeRelativePath(name)) {
            r.message = "entry \"" + e.name + "\" of " + archivePath + " would be written outside " + folder +
                        "; nothing was unpacked";
            return r;
        }
        if (accept && !accept(name)) {
            r.message = "entry \"" + e.name + "\" of " + archivePath +
                        " would be written over files that no package may write; nothing was unpacked";
            return r;
        }
    }

    uint64_t declared = 0;
    // Each size is capped at one byte over the limit, so that a huge declared value cannot wrap
    // the sum yet still breaks the limit alone. With a limit of 100, an entry declaring 5000
    // counts as 101.
    for (const Entry& e : entries) declared += std::min<uint64_t>(e.declaredSize, maxTotalBytes + 1);
    if (declared > maxTotalBytes) {
        r.message = "the entries of " + archivePath + " declare more than the " +
                    std::to_string(maxTotalBytes) + " unpacked bytes allowed; nothing was unpacked";
        return r;
    }
    Budget budget;
    budget.maxTotal = maxTotalBytes;

    // Unpack everything to temporary files, then rename them all into place.
    std::vector<std::pair<std::string, std::string>> staged;  // temp, target
    // Errors are ignored, as a temporary file may not have been created yet. Folders already made
    // stay.
    auto discardStaged = [&] {
        std::error_code ec;
        for (const auto& [temp, target] : staged) fs::remove(temp, ec);
    };
    int err = UNZ_OK;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Moves the zip cursor in step with i, so that the current entry is the one entries[i]
        // describes. Folders must take this step too, which is why it comes before they are
        // skipped.
        err = i == 0 ? unzGoToFirstFile(z) : unzGoToNextFile(z);
        if (err != UNZ_OK) break;
        const Entry& e = entries[i];
        const std::string target = folder + e.name;
        std::error_code ec;
        if (e.directory) {
            fs::create_directories(target, ec);
            // An error does not matter when the folder is there anyway.
            if (ec && !fs::is_directory(target)) {
                r.message = "cannot make folder " + target + ": " + ec.message();
                discardStaged();
                return r;
            }
            continue;
        }
        const fs::path parent = fs::path(target).parent_path();
        fs::create_directories(parent, ec);
        if (ec && !fs::is_directory(parent)) {
            r.message = "cannot make folder " + parent.string() + ": " + ec.message();
            discardStaged();
            return r;
        }
        std::string temp = target + kTemporarySuffix;
        // Recorded before unpacking, so that discardStaged also removes the partial file of an
        // entry that fails midway.
        staged.emplace_back(temp, target);
        if (!unpackCurrent(z, temp, e, archivePath, cancel, budget, r)) {
            discardStaged();
            return r;
        }
    }
    if (err != UNZ_OK) {
        r.zipError = err;
        r.message = "cannot step through " + archivePath + " (zip error " + std::to_string(err) + ")";
        discardStaged();
        return r;
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        std::error_code ec;
        fs::rename(staged[i].first, staged[i].second, ec);
        if (ec) {
            r.message = "cannot put " + staged[i].second + " in place: " + ec.message();
            std::error_code ignored;
            // Starts at i because the files before it have been renamed and have no temporary file
            // left. Those stay in place and are listed in r.written.
            for (size_t j = i; j < staged.size(); ++j) fs::remove(staged[j].first, ignored);
            return r;
        }
        // Cuts the folder off again: with folder "res/", target "res/a/b.png" is reported as
        // "a/b.png".
        r.written.push_back(staged[i].second.substr(folder.size()));
    }
    r.ok = true;
    return r;
}

}  // namespace eng
