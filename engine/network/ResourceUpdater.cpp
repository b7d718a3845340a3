#include "engine/network/ResourceUpdater.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/network/Md5.h"
#include "engine/network/ZipArchive.h"

namespace eng {

namespace fs = std::filesystem;
using Code = UpdaterEvent::Code;

namespace {

// A version file or manifest larger than this is not one.
constexpr uint64_t kMaxManifestBytes = 16u << 20;
// Without a known size, progress is reported every this many bytes.
constexpr uint64_t kUnknownSizeStep = 64u << 10;

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int nextUpdaterId() {
    static std::atomic<int> next{1};
    return next++;
}

// Passes on a progress report only when the whole percent changes (or, size unknown, every step),
// so a fast transfer does not flood the main thread.
class ProgressGate {
  public:
    bool pass(uint64_t received, uint64_t total) {
        const int64_t mark = total ? static_cast<int64_t>(received * 100 / total)
                                   : static_cast<int64_t>(received / kUnknownSizeStep);
        if (mark == _last) return false;
        _last = mark;
        return true;
    }

  private:
    int64_t _last = -1;
};

}  // namespace

// One event and the main-thread state that changes with it.
struct ResourceUpdater::Delivery {
    UpdaterEvent event;
    std::optional<State> state;
    std::shared_ptr<const Manifest> local;
    std::shared_ptr<const Manifest> remote;
    std::optional<std::vector<ManifestAsset>> failed;
    std::vector<std::string> searchPaths;  // added before the event is dispatched
    bool last = false;                     // the run ends with this event
    bool canRetry = false;
};

// Everything a worker needs, copied at the start so that it shares nothing with the main thread
// but the cancel flag and the Director's queue.
struct ResourceUpdater::Run {
    ResourceUpdater* owner = nullptr;  // touched only on the main thread, after the token check
    std::weak_ptr<int> token;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::string manifestName;
    std::string storage;
    Downloader::Options options;
    Limits limits;
    std::shared_ptr<const Manifest> local;
    std::shared_ptr<const Manifest> remote;
    bool localIsStored = false;
    bool endPosted = false;  // the run's last event has been posted, with the end of its work

    bool cancelled() const { return cancel->load(); }
    std::string staging() const { return storage + STAGING_FOLDER + "/"; }

    void post(Delivery d) {
        if (cancelled()) return;
        if (!d.local) d.local = local;
        if (!d.remote) d.remote = remote;
        auto shared = std::make_shared<Delivery>(std::move(d));
        // The work ends on the main thread, in the same step as its last event: a host that holds
        // its clock for the work then always hands that event over before the clock runs on, so
        // runs that download stay the same run after run.
        const bool ends = shared->last;
        endPosted = endPosted || ends;
        Director::shared().postToMainThread([token = token, owner = owner, shared, ends] {
            if (!token.expired()) owner->deliver(*shared);
            if (ends) Director::shared().endBackgroundWork();
        });
    }

    void postEvent(Code code, std::string assetId, std::string message, std::optional<State> state = {}) {
        Delivery d;
        d.event.code = code;
        d.event.assetId = std::move(assetId);
        d.event.message = std::move(message);
        d.state = state;
        post(std::move(d));
    }

    // A run that ends with an error before any asset was tried.
    void fail(Code code, std::string assetId, std::string message,
              const Downloader::Result* transfer = nullptr) {
        log("ResourceUpdater: %s", message.c_str());
        Delivery d;
        d.event.code = code;
        d.event.assetId = std::move(assetId);
        d.event.message = std::move(message);
        if (transfer) {
            d.event.curlErrorCode = transfer->curlCode;
            d.event.httpStatus = transfer->httpStatus;
        }
        d.state = State::FAIL_TO_UPDATE;
        d.last = true;
        post(std::move(d));
    }

    void progress(const std::string& assetId, float total, float byFile) {
        Delivery d;
        d.event.code = Code::UPDATE_PROGRESSION;
        d.event.assetId = assetId;
        d.event.percent = total;
        d.event.percentByFile = byFile;
        post(std::move(d));
    }

    // Fetches the version file or the manifest; nullopt (and the run ended) on failure.
    // `fileAllowed`: whether the manifest that names the URL may name a file URL.
    std::optional<Manifest> fetchManifest(const std::string& url, const char* id, const char* what,
                                          bool fileAllowed) {
        if (!fileAllowed && Downloader::isFileUrl(url)) {
            fail(Code::ERROR_DOWNLOAD_MANIFEST, id,
                 std::string("refused URL: the ") + what + " " + url +
                     " is a file URL named by a manifest that came from a server");
            return std::nullopt;
        }
        ProgressGate gate;
        auto onProgress = [&](uint64_t received, uint64_t total) {
            if (!gate.pass(received, total)) return;
            const float p = total ? float(double(received) * 100.0 / double(total)) : 0.f;
            progress(id, p, p);
        };
        std::string text;
        Downloader::Options transfer = options;
        transfer.allowFileUrls = fileAllowed;
        Downloader::Result r =
            Downloader::fetchToString(url, text, transfer, cancel.get(), onProgress, kMaxManifestBytes);
        if (cancelled()) return std::nullopt;
        if (!r.ok) {
            fail(Code::ERROR_DOWNLOAD_MANIFEST, id,
                 std::string("cannot fetch the ") + what + ": " + r.message, &r);
            return std::nullopt;
        }
        Manifest m;
        std::string error;
        const bool parsed = m.parse(text, &error, cancel.get());
        if (cancelled()) return std::nullopt;
        if (!parsed) {
            fail(Code::ERROR_PARSE_MANIFEST, id,
                 std::string("the ") + what + " " + url + " is not a manifest: " + error);
            return std::nullopt;
        }
        m.setSourceUrl(url);
        return m;
    }

    void upToDate() {
        // The stored manifest is what tells the game that its resources are complete; an
        // installation that was complete from the start gets one too, and one whose package
        // brought a newer version than the stored one gets that version.
        std::error_code ec;
        fs::remove_all(staging(), ec);  // what an earlier run left unfinished is of no use now
        if (!localIsStored) {
            fs::create_directories(storage, ec);
            FileUtils::shared().writeStringToFile(local->getText(), storage + STORED_MANIFEST_NAME);
        }
        Delivery d;
        d.event.code = Code::ALREADY_UP_TO_DATE;
        d.state = State::UP_TO_DATE;
        d.searchPaths = local->getSearchPaths();
        d.last = true;
        post(std::move(d));
    }

    void check() {
        std::string text, resolved, error;
        if (!FileUtils::shared().getContentsOfFile(manifestName, text, &resolved)) {
            fail(Code::ERROR_NO_LOCAL_MANIFEST, "", "no local manifest \"" + manifestName + "\"");
            return;
        }
        auto packaged = std::make_shared<Manifest>();
        if (!packaged->parse(text, &error, cancel.get())) {
            if (cancelled()) return;
            fail(Code::ERROR_NO_LOCAL_MANIFEST, "",
                 "the local manifest " + resolved + " is not a manifest: " + error);
            return;
        }
        local = packaged;

        // A stored manifest of a newer version describes what the storage folder already holds.
        const std::string storedPath = storage + STORED_MANIFEST_NAME;
        std::error_code ec;
        if (fs::exists(storedPath, ec)) {
            auto stored = std::make_shared<Manifest>();
            const bool read = FileUtils::shared().getContentsOfFile(storedPath, text) &&
                              stored->parse(text, &error, cancel.get());
            if (cancelled()) return;
            if (!read)
                log("ResourceUpdater: ignoring the stored manifest %s: %s", storedPath.c_str(),
                    error.empty() ? "cannot be read" : error.c_str());
            else if (Manifest::compareVersions(stored->getVersion(), packaged->getVersion()) >= 0) {
                local = stored;
                localIsStored = true;
            }
        }

        // The packaged manifest is part of the game and may name file URLs (the demo's set-up);
        // a stored one came from the server the packaged one names, and may only where that is a
        // file URL too.
        const bool localAllowsFile = !localIsStored || Downloader::isFileUrl(packaged->getRemoteManifestUrl()) ||
                                     Downloader::isFileUrl(packaged->getRemoteVersionUrl());
        std::string manifestUrl = local->getRemoteManifestUrl();
        bool manifestUrlAllowsFile = localAllowsFile;
        if (!local->getRemoteVersionUrl().empty()) {
            auto version =
                fetchManifest(local->getRemoteVersionUrl(), VERSION_ID, "version file", localAllowsFile);
            if (!version) return;
            if (Manifest::compareVersions(version->getVersion(), local->getVersion()) <= 0) {
                upToDate();
                return;
            }
            if (!version->getRemoteManifestUrl().empty()) {
                manifestUrl = version->getRemoteManifestUrl();
                manifestUrlAllowsFile = Downloader::isFileUrl(version->getSourceUrl());
            }
        }
        if (manifestUrl.empty()) {
            fail(Code::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID,
                 "the local manifest " + resolved + " names no \"remoteManifestUrl\"");
            return;
        }
        postEvent(Code::UPDATE_PROGRESSION, MANIFEST_ID, "", State::DOWNLOADING_MANIFEST);
        auto fetched = fetchManifest(manifestUrl, MANIFEST_ID, "remote manifest", manifestUrlAllowsFile);
        if (!fetched) return;
        remote = std::make_shared<Manifest>(std::move(*fetched));
        if (Manifest::compareVersions(remote->getVersion(), local->getVersion()) <= 0) {
            upToDate();
            return;
        }
        if (std::string why = sizesRefused(*remote); !why.empty()) {
            fail(Code::ERROR_PARSE_MANIFEST, MANIFEST_ID, "the remote manifest " + manifestUrl + " is refused: " + why);
            return;
        }
        Delivery found;
        found.event.code = Code::NEW_VERSION_FOUND;
        found.event.message = "version " + remote->getVersion() + " (installed " + local->getVersion() + ")";
        found.state = State::NEED_UPDATE;
        post(std::move(found));
        // A new run gathers a whole package afresh; only a retry builds on what is staged.
        fs::remove_all(staging(), ec);
        download(remote->assetsDifferingFrom(*local));
    }

    // Why the sizes a manifest declares cannot be those of a package, or "": an asset larger than
    // an asset may be, or sizes that add up past what 64 bits hold.
    std::string sizesRefused(const Manifest& m) const {
        uint64_t total = 0;
        for (const ManifestAsset& a : m.getAssets()) {
            if (a.size > limits.maxAssetBytes)
                return "asset \"" + a.path + "\" declares " + std::to_string(a.size) + " bytes, more than the " +
                       std::to_string(limits.maxAssetBytes) + " an asset may have";
            if (a.size > UINT64_MAX - total) return "the sizes of its assets add up past 2^64 bytes";
            total += a.size;
        }
        return "";
    }

    // One asset: error message (and codes) on failure, "" when it is in place.
    struct AssetOutcome {
        bool ok = false;
        Code code = Code::ERROR_UPDATING;
        std::string message;
        Downloader::Result transfer;
        int zipError = 0;
    };

    // Fetches one asset into the staging folder (an archive: unpacked there). Every failure
    // message starts with its cause, so the log tells a refused path from a broken transfer.
    AssetOutcome fetchAsset(const ManifestAsset& asset,
                            const std::function<void(uint64_t, uint64_t)>& onProgress) {
        AssetOutcome out;
        if (!Manifest::isSafeRelativePath(asset.path)) {
            out.message = "refused path: \"" + asset.path + "\" would be written outside " + storage;
            return out;
        }
        if (isReservedPath(asset.path)) {
            out.code = Code::ERROR_DECOMPRESS;
            out.message = "decompression failure: refused path: \"" + asset.path +
                          "\" would be written over the game's own files in " + storage;
            return out;
        }
        const std::string url = remote->urlForAsset(asset);
        const bool fileAllowed = Downloader::isFileUrl(remote->getSourceUrl());
        if (!fileAllowed && Downloader::isFileUrl(url)) {
            out.message = "refused URL: " + asset.path + " is named by the file URL " + url +
                          " in a manifest that came from a server";
            return out;
        }
        const std::string target = staging() + asset.path;
        const std::string temp = target + TEMPORARY_SUFFIX;
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
        const uint64_t maxBytes =
            asset.size > 0 ? std::min(asset.size, limits.maxAssetBytes) : limits.maxAssetBytes;
        Downloader::Options transfer = options;
        transfer.allowFileUrls = fileAllowed;
        out.transfer = Downloader::fetchToFile(url, temp, transfer, cancel.get(), onProgress, maxBytes);
        if (!out.transfer.ok) {
            fs::remove(temp, ec);
            if (out.transfer.tooLarge)
                out.message = "too large: " + asset.path + " is " +
                              (asset.size > 0 ? "larger than the size the manifest gives, "
                                              : "larger than an asset without a size may be, ") +
                              out.transfer.message;
            else
                out.message =
                    "connection failure: cannot download " + asset.path + ": " + out.transfer.message;
            return out;
        }
        const std::string digest = Md5::hexOfFile(temp);
        if (!equalsIgnoringCase(digest, asset.md5)) {
            fs::remove(temp, ec);
            out.message = "checksum mismatch: md5 of " + asset.path + " is " +
                          (digest.empty() ? "unreadable" : digest) + ", the manifest says " + asset.md5;
            return out;
        }
        if (asset.compressed) {
            // Unpacked straight from the temporary file, so the archive never sits under its name.
            // Entries are named from the archive's folder; the game's own files are refused by
            // their path from the storage folder.
            const std::string folder = fs::path(asset.path).parent_path().generic_string();
            const std::string prefix = folder.empty() ? "" : folder + "/";
            ZipArchive::Result z = ZipArchive::extractTo(
                temp, withSlash(fs::path(target).parent_path().string()), cancel.get(), limits.maxUnpackedBytes,
                [&prefix](std::string_view entry) { return !isReservedPath(prefix + std::string(entry)); });
            fs::remove(temp, ec);
            if (!z.ok) {
                out.code = Code::ERROR_DECOMPRESS;
                out.zipError = z.zipError;
                out.message = "decompression failure: cannot unpack " + asset.path + ": " + z.message;
                return out;
            }
        } else {
            fs::rename(temp, target, ec);
            if (ec) {
                fs::remove(temp, ec);
                out.message = "cannot store: cannot put " + target + " in place: " + ec.message();
                return out;
            }
        }
        out.ok = true;
        return out;
    }

    // Moves every staged file into place, then stores the manifest. On failure everything moved so
    // far goes back (the staged file to the staging folder, the file it replaced to its place) and
    // the reason is returned; "" when the package is in place.
    std::string commit() {
        struct Move {
            std::string staged, target;
            bool replaced = false;
        };
        std::vector<std::string> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(staging(), ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec))
                files.push_back(fs::relative(it->path(), staging(), ec).generic_string());
        if (ec && fs::exists(staging()))
            return "cannot read the staging folder " + staging() + ": " + ec.message();
        std::sort(files.begin(), files.end());

        std::vector<Move> done;
        auto undo = [&] {
            std::error_code ignored;
            for (auto m = done.rbegin(); m != done.rend(); ++m) {
                fs::rename(m->target, m->staged, ignored);
                if (m->replaced) fs::rename(m->target + REPLACED_SUFFIX, m->target, ignored);
            }
        };
        for (const std::string& rel : files) {
            Move m{staging() + rel, storage + rel};
            fs::create_directories(fs::path(m.target).parent_path(), ec);
            if (fs::is_regular_file(m.target, ec)) {
                fs::rename(m.target, m.target + REPLACED_SUFFIX, ec);
                if (ec) {
                    undo();
                    return "cannot put " + m.target + " aside: " + ec.message();
                }
                m.replaced = true;
            }
            fs::rename(m.staged, m.target, ec);
            if (ec) {
                const std::string why = "cannot put " + m.target + " in place: " + ec.message();
                if (m.replaced) fs::rename(m.target + REPLACED_SUFFIX, m.target, ec);
                undo();
                return why;
            }
            done.push_back(std::move(m));
        }
        // Last: the manifest is what says that the package is complete.
        if (!FileUtils::shared().writeStringToFile(remote->getText(), storage + STORED_MANIFEST_NAME)) {
            undo();
            return "cannot store the manifest in " + storage;
        }
        for (const Move& m : done)
            if (m.replaced) fs::remove(m.target + REPLACED_SUFFIX, ec);
        fs::remove_all(staging(), ec);
        return "";
    }

    void download(std::vector<ManifestAsset> assets) {
        std::error_code ec;
        fs::create_directories(storage, ec);
        const bool byBytes = !assets.empty() && std::all_of(assets.begin(), assets.end(),
                                                            [](const auto& a) { return a.size > 0; });
        uint64_t totalBytes = 0;
        for (const auto& a : assets) totalBytes += a.size;

        std::vector<ManifestAsset> failed;
        uint64_t doneBytes = 0;
        bool first = true;
        for (size_t i = 0; i < assets.size(); ++i) {
            if (cancelled()) return;
            const ManifestAsset& asset = assets[i];
            auto totalPercent = [&](double fileFraction) {
                const double done =
                    byBytes ? (double(doneBytes) + fileFraction * double(asset.size)) / double(totalBytes)
                            : (double(i) + fileFraction) / double(assets.size());
                return float(std::clamp(done, 0.0, 1.0) * 100.0);
            };
            ProgressGate gate;
            auto onProgress = [&](uint64_t received, uint64_t total) {
                if (!gate.pass(received, total)) return;
                const double fraction = total ? std::min(1.0, double(received) / double(total)) : 0.0;
                Delivery d;
                d.event.code = Code::UPDATE_PROGRESSION;
                d.event.assetId = asset.path;
                d.event.percent = totalPercent(fraction);
                d.event.percentByFile = float(fraction * 100.0);
                if (first) d.state = State::UPDATING;
                first = false;
                post(std::move(d));
            };
            AssetOutcome out = fetchAsset(asset, onProgress);
            if (cancelled()) return;
            Delivery d;
            d.event.assetId = asset.path;
            d.event.percent = totalPercent(1.0);
            d.event.percentByFile = 100.f;
            if (first) d.state = State::UPDATING;
            first = false;
            if (out.ok) {
                d.event.code = Code::ASSET_UPDATED;
            } else {
                log("ResourceUpdater: %s", out.message.c_str());
                d.event.code = out.code;
                d.event.message = out.message;
                d.event.curlErrorCode = out.transfer.curlCode;
                d.event.httpStatus = out.transfer.httpStatus;
                d.event.zipErrorCode = out.zipError;
                failed.push_back(asset);
            }
            post(std::move(d));
            doneBytes += asset.size;
        }
        finish(assets.size(), std::move(failed));
    }

    void finish(size_t tried, std::vector<ManifestAsset> failed) {
        Delivery d;
        d.last = true;
        if (failed.empty()) d.event.message = commit();
        if (failed.empty() && d.event.message.empty()) {
            d.event.code = Code::UPDATE_FINISHED;
            d.event.message = "version " + remote->getVersion() + ": " + std::to_string(tried) +
                              (tried == 1 ? " asset" : " assets") + " updated";
            d.state = State::UP_TO_DATE;
            d.searchPaths = remote->getSearchPaths();
            d.local = remote;  // what the storage folder now holds
        } else {
            d.event.code = Code::UPDATE_FAILED;
            if (d.event.message.empty()) {
                d.event.message =
                    std::to_string(failed.size()) + " of " + std::to_string(tried) + " assets failed:";
                for (const auto& a : failed) d.event.message += " " + a.path;
            }
            log("ResourceUpdater: %s", d.event.message.c_str());
            d.state = State::FAIL_TO_UPDATE;
            d.canRetry = true;
        }
        d.failed = std::move(failed);
        post(std::move(d));
    }
};

bool ResourceUpdater::isReservedPath(std::string_view relativePath) {
    size_t start = 0;
    while (start <= relativePath.size()) {
        size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos) end = relativePath.size();
        const std::string_view part = relativePath.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // The first real part decides: the game's own folders, the stored manifest (or a folder
        // in its place) and the staging folder.
        for (const char* reserved : {"Auto", "Config", STORED_MANIFEST_NAME, STAGING_FOLDER})
            if (equalsIgnoringCase(part, reserved)) return true;
        return false;
    }
    return false;
}

void ResourceUpdater::recoverInterruptedInstall(const std::string& storagePath) {
    const std::string storage = withSlash(storagePath);
    const std::string staging = storage + STAGING_FOLDER;
    const std::string_view suffix = REPLACED_SUFFIX;
    std::error_code ec;
    // A run removes the staging folder last, after the files it set aside: without it there is
    // nothing to settle, and a start-up does not walk the package.
    if (!fs::exists(fs::symlink_status(staging, ec))) return;
    std::vector<fs::path> replaced;
    for (fs::recursive_directory_iterator it(storage, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() == fs::path(staging)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string name = it->path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix) && it->is_regular_file(ec))
            replaced.push_back(it->path());
    }
    int removed = 0, restored = 0;
    for (const fs::path& old : replaced) {
        std::string original = old.string();
        original.resize(original.size() - suffix.size());
        // The new file is in place once the old one's name is taken again: the old copy is done
        // with. Without it the run stopped between the two renames: the old file goes back.
        if (fs::exists(fs::symlink_status(original, ec))) {
            if (fs::remove(old, ec)) ++removed;
        } else {
            fs::rename(old, original, ec);
            if (!ec) ++restored;
        }
    }
    fs::remove_all(staging, ec);
    log("ResourceUpdater: settled an interrupted install in %s: %d replaced %s removed, %d put back, "
        "staging folder %s",
        storage.c_str(), removed, removed == 1 ? "file" : "files", restored,
        fs::exists(fs::symlink_status(staging, ec)) ? "not removable" : "removed");
}

RefPtr<ResourceUpdater> ResourceUpdater::create(const std::string& manifestName,
                                                const std::string& storagePath) {
    return RefPtr<ResourceUpdater>(new ResourceUpdater(manifestName, storagePath));
}

ResourceUpdater::ResourceUpdater(std::string manifestName, std::string storagePath)
    : _manifestName(std::move(manifestName)),
      _storagePath(withSlash(std::move(storagePath))),
      _eventName("resource_updater_" + std::to_string(nextUpdaterId())),
      _local(std::make_shared<Manifest>()),
      _remote(std::make_shared<Manifest>()) {}

ResourceUpdater::~ResourceUpdater() {
    stopWorker();
    Director::shared().getEventDispatcher().removeCustomListeners(_eventName);
}

void ResourceUpdater::stopWorker() {
    _runToken.reset();
    if (_cancel) _cancel->store(true);
    if (_worker.joinable()) _worker.join();
}

void ResourceUpdater::cancel() {
    stopWorker();
    if (_working) _state = State::FAIL_TO_UPDATE;
    _working = false;
    _canRetry = false;
}

void ResourceUpdater::update() {
    if (_working) {
        log("ResourceUpdater: update() while %s is still working; ignored", _eventName.c_str());
        return;
    }
    start({}, false);
}

void ResourceUpdater::downloadFailedAssets() {
    if (_working || !_canRetry || !_remote->isLoaded()) {
        log("ResourceUpdater: downloadFailedAssets() needs a run of %s that ended in UPDATE_FAILED; ignored",
            _eventName.c_str());
        return;
    }
    start(_failed, true);
}

void ResourceUpdater::start(std::vector<ManifestAsset> retry, bool isRetry) {
    stopWorker();  // the previous run has ended; this only reaps its thread
    _runToken = std::make_shared<int>(0);
    _cancel = std::make_shared<std::atomic<bool>>(false);
    _working = true;
    _canRetry = false;
    _state = isRetry ? State::UPDATING : State::DOWNLOADING_VERSION;

    auto run = std::make_unique<Run>();
    run->owner = this;
    run->token = _runToken;
    run->cancel = _cancel;
    run->manifestName = _manifestName;
    run->storage = _storagePath;
    run->options = _options;
    run->limits = _limits;
    run->local = _local;
    run->remote = _remote;
    // Counted as background work from here until the main thread has taken the run's last event.
    Director::shared().beginBackgroundWork();
    _worker = std::thread([run = std::move(run), retry = std::move(retry), isRetry]() mutable {
        if (isRetry)
            run->download(std::move(retry));
        else
            run->check();
        const bool endPosted = run->endPosted;
        run.reset();
        // A run that stopped without its last event (cancelled) still ends its work, after
        // whatever it posted.
        if (!endPosted) Director::shared().postToMainThread([] { Director::shared().endBackgroundWork(); });
    });
}

void ResourceUpdater::deliver(Delivery& d) {
    RefPtr<ResourceUpdater> keep(this);  // a listener may let go of the last reference
    if (d.state) _state = *d.state;
    if (d.local) _local = d.local;
    if (d.remote) _remote = d.remote;
    if (d.failed) _failed = *d.failed;
    if (d.last) {
        _working = false;
        _canRetry = d.canRetry;
    }
    if (!d.searchPaths.empty()) {
        auto& files = FileUtils::shared();
        const std::vector<std::string> present = files.getSearchPaths();
        for (const std::string& p : d.searchPaths) {
            if (!Manifest::isSafeRelativePath(p)) {
                log("ResourceUpdater: search path \"%s\" leaves %s; not added", p.c_str(),
                    _storagePath.c_str());
                continue;
            }
            const std::string full = withSlash(_storagePath + p);
            if (std::find(present.begin(), present.end(), full) == present.end()) files.addSearchPath(full);
        }
    }
    d.event.updater = this;
    Director::shared().getEventDispatcher().dispatchCustomEvent(_eventName, &d.event);
}

RefPtr<CustomEventListener> ResourceUpdater::createListener(
    const ResourceUpdater* updater, std::function<void(const UpdaterEvent&)> callback) {
    if (!updater) return nullptr;
    return CustomEventListener::create(updater->getEventName(), [cb = std::move(callback)](CustomEvent& e) {
        if (cb && e.userData) cb(*static_cast<const UpdaterEvent*>(e.userData));
    });
}

void ResourceUpdater::addListener(CustomEventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (listener->getEventName() != _eventName) {
        log("ResourceUpdater: listener for \"%s\" given to %s; not added", listener->getEventName().c_str(),
            _eventName.c_str());
        return;
    }
    Director::shared().getEventDispatcher().addCustomListener(listener, fixedPriority);
}

}  // namespace eng
