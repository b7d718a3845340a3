#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/network/Downloader.h"
#include "engine/network/Manifest.h"
#include "engine/network/ZipArchive.h"

namespace eng {

class ResourceUpdater;

// What an updater reports to its listeners. Handed out only for the duration of the dispatch.
struct UpdaterEvent {
    enum class Code {
        ERROR_NO_LOCAL_MANIFEST,  // the packaged manifest is missing or unreadable; nothing else follows
        ERROR_DOWNLOAD_MANIFEST,  // the version file or the remote manifest could not be fetched
        ERROR_PARSE_MANIFEST,     // the version file or the remote manifest is not a manifest
        NEW_VERSION_FOUND,        // the remote manifest is newer; downloading starts
        ALREADY_UP_TO_DATE,       // nothing to do; the run ends
        UPDATE_PROGRESSION,       // bytes arrived for the version file, the manifest or an asset
        ASSET_UPDATED,            // one asset is in place (an archive: unpacked)
        ERROR_UPDATING,           // one asset failed (transfer, md5, refused path); the run goes on
        UPDATE_FINISHED,          // every asset is in place and the new manifest is stored; the run ends
        UPDATE_FAILED,            // some assets failed; the run ends, downloadFailedAssets() may retry them
        ERROR_DECOMPRESS,         // one archive could not be unpacked (counts as a failed asset)
    };

    Code code = Code::UPDATE_PROGRESSION;
    ResourceUpdater* updater = nullptr;
    // The asset's path, ResourceUpdater::VERSION_ID or MANIFEST_ID for those two files, or "".
    std::string assetId;
    std::string message;
    int curlErrorCode = 0;  // CURLcode of a failed transfer
    long httpStatus = 0;    // HTTP status of a failed transfer, when the server answered
    int zipErrorCode = 0;   // the zip library's code of a failed unpack
    // UPDATE_PROGRESSION and ASSET_UPDATED: the whole run so far, by bytes when every asset has a
    // size, else by files (0-100); and the file named by assetId (0-100). For the version file and
    // the manifest both give that file's own progress.
    float percent = 0;
    float percentByFile = 0;
};

// Brings the resources in a storage folder up to the version a server publishes (see Manifest for
// the files involved).
//
// update() runs, on a worker thread of this updater:
//  1. read the local manifest (a packaged file, found through the search paths); when the storage
//     folder holds a stored manifest ("project.manifest") of the same or a newer version, that one
//     is local (it says what the folder holds);
//  2. fetch the remote version file (when the local manifest names one) and, when it is newer, the
//     remote manifest; not newer -> ALREADY_UP_TO_DATE (the local manifest is then stored, when the
//     storage folder did not hold it yet);
//  3. NEW_VERSION_FOUND, then download every asset whose md5 differs from the local manifest's, in
//     manifest order, into the staging folder (STAGING_FOLDER in the storage folder, emptied
//     first): each to a temporary name, bounded by the size the manifest gives and by
//     Limits::maxAssetBytes, checked, then renamed to its name there (archives are unpacked beside
//     themselves, bounded by Limits::maxUnpackedBytes, and deleted). A remote manifest that
//     declares an asset larger than Limits::maxAssetBytes, or sizes whose sum does not fit in 64
//     bits, is refused before any asset is fetched (ERROR_PARSE_MANIFEST). A file or archive entry
//     that would land on the game's own files (isReservedPath) refuses the package as a
//     decompression failure;
//  4. all fine: move every staged file into place, then store the remote manifest as
//     "project.manifest" in the storage folder, add its search paths, UPDATE_FINISHED. When a
//     file or the manifest cannot be put in place, the files already moved go back to the staging
//     folder and the ones they replaced come back, so the storage folder holds what it held
//     before the run. Else UPDATE_FAILED: nothing in the storage folder has changed, the staged
//     assets stay staged and the failed ones are kept for downloadFailedAssets(), which fetches
//     only those and then puts the whole package in place as above.
//
// Every transfer uses the scheme of the manifest that names it: a file URL only when that manifest
// is the packaged one or was itself read from a file URL, never when it came from http(s). Reading
// the version file and the manifest takes time linear in their size; cancel() and the destructor
// end a run within a second wherever it is, reading included.
//
// A run killed while it puts the package in place leaves files under REPLACED_SUFFIX and the
// staging folder; recoverInterruptedInstall() settles both, at start-up.
//
// Events reach the listeners on the main thread, on a later tick, through the Director's event
// dispatcher, as the custom event getEventName() (one name per updater). Nothing blocks the
// frame: the main thread only hands out what the worker posted.
//
// The updater is the owner of its listeners: destroying it stops and joins its worker, removes
// every listener of its event name, and events it had already posted reach nobody. A listener must
// not hold a reference to its updater (that would keep both alive).
class ResourceUpdater : public Ref {
  public:
    enum class State {
        UNCHECKED,             // made, not started
        DOWNLOADING_VERSION,   // reading the local manifest, fetching the version file
        DOWNLOADING_MANIFEST,  // fetching the remote manifest
        NEED_UPDATE,           // a newer version was found
        UPDATING,              // downloading assets
        UP_TO_DATE,            // the run ended with nothing left to do
        FAIL_TO_UPDATE,        // the run ended with an error
    };

    static constexpr const char* VERSION_ID = "@version";
    static constexpr const char* MANIFEST_ID = "@manifest";
    // The manifest stored in the storage folder once an update is complete.
    static constexpr const char* STORED_MANIFEST_NAME = "project.manifest";
    // Suffix of a download in progress; never left under an asset's real name.
    static constexpr const char* TEMPORARY_SUFFIX = ".download~";
    // The folder in the storage folder where a run gathers its assets until all of them are there.
    static constexpr const char* STAGING_FOLDER = ".update~";
    // Suffix of an installed file while a staged one takes its place.
    static constexpr const char* REPLACED_SUFFIX = ".replaced~";

    // What a hostile or broken server may make the updater write, by default: far above the size
    // of any package of the game.
    // Bytes of one asset: the limit of its transfer is the smaller of this and the size the
    // manifest gives; a manifest that gives more is refused.
    static constexpr uint64_t kMaxAssetBytes = uint64_t(256) << 20;
    // Bytes an archive may unpack to.
    static constexpr uint64_t kMaxUnpackedBytes = ZipArchive::kDefaultMaxTotalBytes;
    struct Limits {
        uint64_t maxAssetBytes = kMaxAssetBytes;
        uint64_t maxUnpackedBytes = kMaxUnpackedBytes;
    };

    // `manifestName`: the packaged local manifest, e.g. "res/project.manifest".
    // `storagePath`: the folder the resources go to (the writable folder); a '/' is added when it
    // does not end with one.
    static RefPtr<ResourceUpdater> create(const std::string& manifestName, const std::string& storagePath);
    ResourceUpdater(std::string manifestName, std::string storagePath);
    ~ResourceUpdater() override;

    // Starts a run; ignored (with a log line) while one is going on.
    void update();
    // Downloads again only the assets that failed in the last run, then stores the manifest and
    // finishes as update() does. Ignored (with a log line) unless the last run ended in UPDATE_FAILED.
    void downloadFailedAssets();
    // Stops the running transfer and waits for the worker; events not yet delivered are dropped.
    void cancel();

    // As of the last event delivered (or the start of a run).
    State getState() const { return _state; }
    bool isWorking() const { return _working; }
    // Empty (not loaded) until the first event of a run that read them; after UPDATE_FINISHED the
    // local manifest is the one just stored.
    const Manifest& getLocalManifest() const { return *_local; }
    const Manifest& getRemoteManifest() const { return *_remote; }
    const std::vector<ManifestAsset>& getFailedAssets() const { return _failed; }
    const std::string& getStoragePath() const { return _storagePath; }
    const std::string& getEventName() const { return _eventName; }

    // Timeouts of the transfers; applies to runs started afterwards.
    void setTransferOptions(const Downloader::Options& options) { _options = options; }
    // Size limits; applies to runs started afterwards.
    void setLimits(const Limits& limits) { _limits = limits; }

    // Whether a path under the storage folder belongs to the game itself, so that no package may
    // write it: the save folders "Auto/" and "Config/", the stored manifest and the staging folder
    // (compared without regard to case, after dropping "." and empty parts).
    static bool isReservedPath(std::string_view relativePath);

    // Settles what a run killed while putting its package in place left in `storagePath`: a file
    // under REPLACED_SUFFIX whose new file is in place is removed, one whose file is missing is
    // put back, and the staging folder is removed. Nothing to do (and nothing read beyond one
    // look) without a staging folder, which a run removes last. One log line when it settled.
    static void recoverInterruptedInstall(const std::string& storagePath);

    // A listener for the events of `updater`, not yet registered.
    static RefPtr<CustomEventListener> createListener(const ResourceUpdater* updater,
                                                      std::function<void(const UpdaterEvent&)> callback);
    // Registers a listener of this updater with the Director's event dispatcher.
    void addListener(CustomEventListener* listener, int fixedPriority);

  private:
    struct Delivery;
    struct Run;

    void start(std::vector<ManifestAsset> retry, bool isRetry);
    void stopWorker();
    void deliver(Delivery& d);

    const std::string _manifestName;
    const std::string _storagePath;
    const std::string _eventName;
    Downloader::Options _options;
    Limits _limits;

    // Main-thread view, updated as events are delivered.
    State _state = State::UNCHECKED;
    bool _working = false;
    bool _canRetry = false;
    std::shared_ptr<const Manifest> _local;
    std::shared_ptr<const Manifest> _remote;
    std::vector<ManifestAsset> _failed;

    // Deliveries of a run hold a weak reference to its token: a cancelled run, or a destroyed
    // updater, has none, and its late deliveries are dropped on the main thread.
    std::shared_ptr<int> _runToken;
    std::shared_ptr<std::atomic<bool>> _cancel;
    std::thread _worker;
};

}  // namespace eng
