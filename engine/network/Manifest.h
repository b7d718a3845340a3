#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// One file of a resource package.
struct ManifestAsset {
    std::string path;         // relative to the storage folder, '/'-separated
    std::string md5;          // 32 hex digits of the file as it is downloaded
    uint64_t size = 0;        // bytes; 0 when unknown (progress then counts files instead)
    bool compressed = false;  // a zip archive, unpacked beside itself and then deleted
};

// A resource manifest: which version of the resources a folder holds, where newer ones are
// published, and which files make them up. The same format serves three files:
//
// - the packaged manifest that ships with the application (the updater's "local" manifest),
// - the remote manifest on the server, which replaces it in the storage folder once all of its
//   files are in place ("project.manifest" there),
// - the remote version file, a small file checked first so that an up-to-date installation costs
//   one tiny request; it needs only "version" (and may carry the URLs to override them).
//
// The file is a JSON object:
//
//   {
//     "version": "1.0.2",
//     "remoteVersionUrl": "https://example.org/pack/version.manifest",
//     "remoteManifestUrl": "https://example.org/pack/project.manifest",
//     "packageUrl": "https://example.org/pack/",
//     "assets": {
//       "Resouce2/images.zip": { "md5": "0cc175b9c0f1b6a831c399e269772661", "size": 52311,
//                                "compressed": true },
//       "Resouce2/story.txt":  { "md5": "92eb5ffee6ae2fec3ad71c777531578f", "size": 1200 }
//     },
//     "searchPaths": ["Resouce2"]
//   }
//
// - "version" (string, required): dotted numbers, compared part by part as integers; missing parts
//   count as 0 ("1.2" == "1.2.0" < "1.10"). Anything after the leading digits of a part is ignored.
//   A version whose numbers do not fit in 64 bits is refused (it would compare wrongly).
// - "remoteVersionUrl", "remoteManifestUrl" (strings, optional): http, https or file URLs. Without a
//   version URL the remote manifest is fetched at once.
// - "packageUrl" (string): prefix of the asset URLs; an asset's URL is the prefix, a '/' when the
//   prefix does not end with one, and the asset's path.
// - "assets" (object, optional): path -> entry, kept in file order, which is the download order.
//   "md5" is required, "size" (non-negative integer) and "compressed" (bool, default false) are not.
//   The entries of a compressed asset are unpacked relative to the folder that holds the archive.
// - "searchPaths" (array of strings, optional): folders under the storage folder that are added to
//   the end of the engine's search paths once the update is complete.
//
// Paths (asset paths, archive entries, search paths) must stay inside the storage folder: no
// absolute path, no drive letter, no backslash and no ".." part. The manifest is read as it comes
// (a bad path does not make the manifest unreadable); the updater refuses such an entry when it
// gets to it.
class Manifest {
  public:
    // Reads the JSON text, in time linear in its size. False, with `error` telling what was
    // expected and what was found, when it is not a manifest; the object is then empty. Stops soon
    // after `cancel` (when given) is raised, as a failure.
    bool parse(std::string_view text, std::string* error = nullptr, const std::atomic<bool>* cancel = nullptr);
    bool isLoaded() const { return _loaded; }

    const std::string& getVersion() const { return _version; }
    const std::string& getRemoteVersionUrl() const { return _remoteVersionUrl; }
    const std::string& getRemoteManifestUrl() const { return _remoteManifestUrl; }
    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::vector<ManifestAsset>& getAssets() const { return _assets; }
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // The text that was parsed, written unchanged when this manifest becomes the stored one.
    const std::string& getText() const { return _text; }
    // Where the text came from: the URL it was fetched from, "" for a file read from the disk.
    // Not part of the text: set by whoever fetched it, after parse().
    const std::string& getSourceUrl() const { return _sourceUrl; }
    void setSourceUrl(std::string url) { _sourceUrl = std::move(url); }

    const ManifestAsset* findAsset(std::string_view path) const;
    std::string urlForAsset(const ManifestAsset& asset) const;

    // Assets of this manifest whose md5 differs from the same path in `installed` (or that it
    // lacks), in this manifest's order.
    std::vector<ManifestAsset> assetsDifferingFrom(const Manifest& installed) const;

    // <0, 0, >0 as a is older than, the same as, newer than b.
    static int compareVersions(std::string_view a, std::string_view b);
    // Whether a relative path stays inside the folder it is taken from (see above).
    static bool isSafeRelativePath(std::string_view path);

  private:
    bool _loaded = false;
    std::string _text;
    std::string _sourceUrl;
    std::string _version;
    std::string _remoteVersionUrl;
    std::string _remoteManifestUrl;
    std::string _packageUrl;
    std::vector<ManifestAsset> _assets;
    std::vector<std::string> _searchPaths;
};

}  // namespace eng
