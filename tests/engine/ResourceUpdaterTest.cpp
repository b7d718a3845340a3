/*
 * Checks the MD5 digest and the manifest parser on their own, then runs whole updates against a
 * local HTTP server or file URLs. The fixture points FileUtils at a fresh temporary folder,
 * publishes manifests and assets, and creates an updater whose listener appends to one shared
 * event list. Events arrive while the test ticks the Director, so a test calls update(), then
 * runToEnd(), and then looks at events, files and request counts. The table loops share the
 * server, the event list and often the storage folder, so each pass resets what the previous one
 * would spoil. Director, log and FileUtils are process-wide, which is why TearDown puts them back.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/network/Downloader.h"
#include "engine/network/Manifest.h"
#include "engine/network/Md5.h"
#include "engine/network/ResourceUpdater.h"
#include "support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using eng::Manifest;
using eng::Md5;
using eng::ResourceUpdater;
using eng::UpdaterEvent;
using Code = UpdaterEvent::Code;
using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------------
// Md5 and Manifest on their own

TEST(Md5, MatchesTheReferenceDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // MD5 pads with one marker byte and an eight-byte length, nine bytes at least. 55 + 9 = 64
    // still fits one block, 56 + 9 = 65 spills into a second, and 64 bytes fill a block so the
    // padding takes a whole one of its own.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 55, 56 and 64 bytes: the lengths where the padding needs one block or two.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    // The digests are compared as text, so hexOf must give lower-case hex; the same digest in
    // capitals would fail here.
    for (const Case& c : cases) EXPECT_EQ(Md5::hexOf(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5, ChunkedInputGivesTheSameDigestAsOneBlock) {
    std::string data;
    // The cast keeps the low eight bits, so the values wrap: i = 36 gives 255 and i = 37 gives
    // 262, stored as 6. As 7 is odd, the first 256 steps hit every byte value once, zero bytes and
    // bytes above 127 included.
    for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7 + 3);
    const std::string whole = Md5::hexOf(data);
    // The sizes sit around the 64-byte block: 1 and 3 fill a block over many calls, 63 and 65
    // shift the block boundary by one with each call, 64 matches it, and 200 spans several blocks
    // in one call.
    for (size_t chunk : {1u, 3u, 63u, 64u, 65u, 200u}) {
        Md5 m;
        // substr cuts the last piece to what is left: in chunks of 64 the final call starts at 960
        // and passes 40 bytes. The digest object is made anew for each chunk size, since it
        // accumulates everything it is given.
        for (size_t at = 0; at < data.size(); at += chunk) m.update(std::string_view(data).substr(at, chunk));
        EXPECT_EQ(m.hexDigest(), whole) << "chunks of " << chunk;
    }
}

TEST(Manifest, ReadsEveryFieldAndKeepsTheAssetOrderOfTheFile) {
    // The asset names are in neither ascending nor descending order, so a parser that hands back
    // the keys of a sorted map (a/b.zip, m.txt, z.txt) fails the index checks below.
    const std::string text = R"({
        "version": "1.2.3",
        "remoteVersionUrl": "http://h/v", "remoteManifestUrl": "http://h/m", "packageUrl": "http://h/pack",
        "assets": {
            "z.txt": {"md5": "00", "size": 5},
            "a/b.zip": {"md5": "11", "size": 7, "compressed": true},
            "m.txt": {"md5": "22"}
        },
        "searchPaths": ["Resouce2", "extra"]
    })";
    Manifest m;
    std::string error;
    ASSERT_TRUE(m.parse(text, &error)) << error;
    EXPECT_EQ(m.getVersion(), "1.2.3");
    EXPECT_EQ(m.getRemoteVersionUrl(), "http://h/v");
    EXPECT_EQ(m.getRemoteManifestUrl(), "http://h/m");
    ASSERT_EQ(m.getAssets().size(), 3u);
    EXPECT_EQ(m.getAssets()[0].path, "z.txt");
    EXPECT_EQ(m.getAssets()[1].path, "a/b.zip");
    EXPECT_TRUE(m.getAssets()[1].compressed);
    EXPECT_EQ(m.getAssets()[1].size, 7u);
    EXPECT_EQ(m.getAssets()[2].path, "m.txt");
    EXPECT_FALSE(m.getAssets()[2].compressed);
    // A size left out reads as 0 and is not an error. The updater treats such an asset differently
    // from one with a size: its length is then held to the general asset limit, as the oversized
    // asset test shows.
    EXPECT_EQ(m.getAssets()[2].size, 0u);
    EXPECT_EQ(m.getSearchPaths(), (std::vector<std::string>{"Resouce2", "extra"}));
    // The package URL here has no slash at its end and the join adds one. The fixture's own
    // package URL ends in a slash and its assets are still requested as /pack/name, so both
    // spellings must give a single slash.
    EXPECT_EQ(m.urlForAsset(m.getAssets()[1]), "http://h/pack/a/b.zip");
    // The manifest keeps the text exactly as it was parsed, spaces and key order included. The
    // update test relies on the same property when it compares the stored manifest byte for byte
    // with the one the server sent.
    EXPECT_EQ(m.getText(), text);
}

TEST(Manifest, RefusesWhatIsNotAManifestAndSaysWhy) {
    struct Case {
        const char* text;
        const char* errorMentions;
    };
    // Each text breaks one rule, and the second column is a piece of the message that must name
    // the broken part. In turn they are cut-off JSON, a top level that is no object, a missing or
    // non-text version, and fields of the wrong type or range, such as a size of -3.
    const Case cases[] = {
        {"{ \"version\": \"1.0\", ", "JSON"},
        {"[1, 2]", "object"},
        {R"({"packageUrl": "x"})", "\"version\""},
        {R"({"version": 3})", "\"version\""},
        {R"({"version": "1", "packageUrl": 4})", "\"packageUrl\""},
        {R"({"version": "1", "assets": []})", "\"assets\""},
        {R"({"version": "1", "assets": {"a.txt": {"size": 3}}})", "md5"},
        {R"({"version": "1", "assets": {"a.txt": {"md5": "0", "size": -3}}})", "size"},
        {R"({"version": "1", "assets": {"a.txt": {"md5": "0", "compressed": "yes"}}})", "compressed"},
        {R"({"version": "1", "searchPaths": "Resouce2"})", "searchPaths"},
    };
    // The manifest is new for each text, so isLoaded() tells about this parse alone. A refused
    // text must leave the manifest unloaded as well as return false, because callers can ask
    // either way.
    for (const Case& c : cases) {
        Manifest m;
        std::string error;
        EXPECT_FALSE(m.parse(c.text, &error)) << c.text;
        EXPECT_FALSE(m.isLoaded()) << c.text;
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(Manifest, VersionsCompareAsDottedNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Missing parts count as zero, so 1.2 equals 1.2.0, and parts compare as numbers, so 1.10 is
    // above 1.9 although the text sorts the other way. Letters after a number do not count: 1.0.1b
    // equals 1.0.1.
    const Case cases[] = {
        {"1.0.0", "1.0.0", 0}, {"1.2", "1.2.0", 0}, {"1.10", "1.9", 1},     {"1.0.9", "1.0.10", -1},
        {"2", "1.99.99", 1},   {"0.1", "0.0.9", 1}, {"1.0.1b", "1.0.1", 0}, {"10.0", "9.9", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Manifest::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign. Both checks ask for exactly -1, 0 or 1, so a
        // comparison that returned a plain difference would fail: 1.10 against 1.9 has to give 1,
        // and 2 against 1.99.99 as well.
        EXPECT_EQ(Manifest::compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Manifest, OnlyPathsThatStayInsideTheFolderAreSafe) {
    struct Case {
        const char* path;
        bool safe;
    };
    // The check goes by whole path parts: a..b/c passes because its dots are inside a name, while
    // a/.. is refused although it would not leave the folder. Backslashes and a drive letter are
    // refused too, on whatever platform the test runs.
    const Case cases[] = {
        {"a.txt", true},     {"Resouce2/images/a.png", true},
        {"./a.txt", true},   {"a..b/c", true},
        {"", false},         {"/etc/passwd", false},
        {"../evil", false},  {"a/../../evil", false},
        {"a/..", false},     {"..", false},
        {"a\\..\\b", false}, {"C:/evil", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Manifest::isSafeRelativePath(c.path), c.safe) << c.path;
}

TEST(Manifest, VersionsWhoseNumbersDoNotFitAreRefused) {
    struct Case {
        const char* version;
        bool read;
    };
    // The limit applies to each part of the version on its own and to its value, not its length:
    // 26 digits that are mostly leading zeros are read, while 2^64, one past the largest 64-bit
    // number, is refused.
    const Case cases[] = {
        {"99999999999999999999999999999.1", false},
        {"1.99999999999999999999", false},
        {"1.18446744073709551616", false},  // 2^64
        {"1.18446744073709551615", true},   // 2^64 - 1
        {"1.0.1b", true},
        {"00000000000000000000000001.2", true},
    };
    for (const Case& c : cases) {
        Manifest m;
        std::string error;
        // The nested braces build an object with one key, so the text parsed is
        // {"version":"1.0.1b"} for that case. The manifest has no other field, which also shows
        // that the version alone is enough for a parse to succeed.
        EXPECT_EQ(m.parse(Json{{"version", c.version}}.dump(), &error), c.read) << c.version;
        if (!c.read) {
            EXPECT_NE(error.find("64 bits"), std::string::npos) << error;
        }
    }
}

// Asset order comes from the text, not from the object that holds the entries: keys after the
// first "assets" object, nested objects with their own keys, and a key given twice (first place,
// last value, as the object keeps it).
TEST(Manifest, AssetOrderIsTheFileOrderWhateverElseTheTextHolds) {
    // The nested objects hold keys of their own (q, r, x, y) and the text goes on after the
    // assets, so a reader that collected every key it met, or stopped keeping track of depth,
    // would add names that are not assets.
    const std::string text = R"({
        "extra": {"q": {"r": 1}, "b": 2},
        "version": "1",
        "assets": {
            "zeta": {"md5": "00", "size": 1, "more": {"x": {"y": 0}}},
            "alpha": {"md5": "11"},
            "zeta": {"md5": "22"},
            "mid": {"md5": "33"}
        },
        "after": {"k": {}}
    })";
    Manifest m;
    std::string error;
    ASSERT_TRUE(m.parse(text, &error)) << error;
    std::vector<std::string> order;
    for (const auto& a : m.getAssets()) order.push_back(a.path);
    // Four keys in the text give three assets. The repeated zeta stays first, where it was seen
    // first, but carries the digest 22 of its second entry instead of 00.
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(m.getAssets()[0].md5, "22");
}

// A large manifest: read in order, and a raised cancel flag stops the reading as a failure.
TEST(Manifest, LargeManifestReadsInOrderAndStopsWhenCancelled) {
    // The text is put together by hand so that the order of the keys is certain: names run from
    // f50000 down to f1, and the comma goes before each entry but the first.
    std::string text = R"({"version": "2", "assets": {)";
    const int count = 50000;
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        // Descending names, so that an object sorted by key would give the opposite order.
        text += "\"f" + std::to_string(count - i) + "\": {\"md5\": \"0\", \"size\": 1}";
    }
    text += "}}";
    Manifest m;
    std::string error;
    ASSERT_TRUE(m.parse(text, &error)) << error;
    ASSERT_EQ(m.getAssets().size(), size_t(count));
    EXPECT_EQ(m.getAssets().front().path, "f" + std::to_string(count));
    EXPECT_EQ(m.getAssets().back().path, "f1");
    // A manifest compared with itself must differ in nothing. With 50000 entries this also runs
    // the comparison at a size where looking up each asset by a linear search would be slow to
    // notice and costly.
    EXPECT_EQ(m.assetsDifferingFrom(m).size(), 0u);

    // The flag is up before parse starts, so no timing is involved. The same object was loaded a
    // moment ago, and the cancelled parse must leave it unloaded instead of keeping the earlier
    // content as if it were current.
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(m.parse(text, &error, &cancel));
    EXPECT_FALSE(m.isLoaded());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
}

TEST(ResourceUpdaterPaths, TheGamesOwnFilesAreReserved) {
    struct Case {
        const char* path;
        bool reserved;
    };
    // A reserved name counts at the top of the storage folder only, so Resouce2/Config/a is
    // allowed. It is compared without regard to case, after leading ./ and slashes, and as a whole
    // part, so Configs/a is a different name. A path below a reserved file name, such as
    // project.manifest/x, is reserved too.
    const Case cases[] = {
        {"Config/config.plist", true}, {"Auto/flags.plist", true},    {"Auto", true},
        {"project.manifest", true},    {".update~/a.txt", true},      {"./Config/config.plist", true},
        {"config/Config.plist", true}, {"//Auto/x", true},            {"project.manifest/x", true},
        {"Resouce2/Config/a", false},  {"Configs/a", false},          {"Resouce2/project.manifest", false},
        {"a.txt", false},              {"Resouce2/Auto.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourceUpdater::isReservedPath(c.path), c.reserved) << c.path;
}

// ---------------------------------------------------------------------------------------------
// The updater against a local server

std::string readFile(const fs::path& p) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, so a test that needs to know a file is absent asks fs::exists or filesUnder instead.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary that is destroyed at the end of this statement, so the data is
    // flushed and the file closed before the function returns and an updater can read it.
    std::ofstream(p, std::ios::binary) << data;
}

// Every regular file under `dir`, relative to it, sorted.
std::vector<std::string> filesUnder(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that was never created counts as empty. Without this the directory iterator would
    // throw, and several tests expect an empty list for a storage folder the updater had no reason
    // to create.
    if (!fs::exists(dir, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).generic_string());
    // Directory iteration has no fixed order, so the list is sorted to be comparable. The order is
    // by bytes: a leading dot comes before capitals and capitals before small letters, which is
    // why project.manifest stands last in the expected lists. Folders are not listed, so an empty
    // result can still mean empty folders.
    std::sort(out.begin(), out.end());
    return out;
}

// Builds a zip archive with minizip, entries stored as named (unsafe names included).
std::string makeZip(const fs::path& scratch,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
    fs::create_directories(scratch.parent_path());
    zipFile zf = zipOpen(scratch.c_str(), APPEND_STATUS_CREATE);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the early return below keeps the rest from using a null handle.
    EXPECT_NE(zf, nullptr);
    if (!zf) return {};
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        // The entry name goes into the archive exactly as given. This lets the tests make entries
        // such as ../evil, an absolute path, or a name ending in a slash, which stands for a
        // folder.
        EXPECT_EQ(zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // The list of entries is written to the end of the archive when it is closed, so the bytes may
    // be read only after this call. Tests that cut bytes off the end of the result rely on that
    // list being there.
    EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
    std::string bytes = readFile(scratch);
    fs::remove(scratch);
    return bytes;
}

// One asset as a test publishes it. The manifest entry is derived from the body, so size and
// digest agree with it unless md5 is set; a test sets md5 to make the two disagree on purpose.
struct AssetSpec {
    AssetSpec(std::string p, std::string b, bool c = false, std::string m = {})
        : path(std::move(p)), body(std::move(b)), compressed(c), md5(std::move(m)) {}
    std::string path;
    std::string body;  // what the server has
    bool compressed = false;
    std::string md5;  // what the manifest says; the body's digest when empty
};

Json manifestJson(const std::string& version, const std::vector<AssetSpec>& assets,
                  const std::string& versionUrl, const std::string& manifestUrl,
                  const std::string& packageUrl, const std::vector<std::string>& searchPaths = {}) {
    Json j;
    j["version"] = version;
    // An empty URL leaves its key out altogether instead of writing an empty string. That is how a
    // test describes a manifest without a version file or without a place to look for a newer one.
    if (!versionUrl.empty()) j["remoteVersionUrl"] = versionUrl;
    if (!manifestUrl.empty()) j["remoteManifestUrl"] = manifestUrl;
    j["packageUrl"] = packageUrl;
    // Starting from an object makes an empty asset list come out as {} and not as null. The JSON
    // type keeps insertion order, so assets appear in the order given, and the tests count on that
    // order for the events.
    Json list = Json::object();
    for (const auto& a : assets) {
        Json e;
        e["md5"] = a.md5.empty() ? Md5::hexOf(a.body) : a.md5;
        e["size"] = a.body.size();
        if (a.compressed) e["compressed"] = true;
        list[a.path] = e;
    }
    j["assets"] = list;
    if (!searchPaths.empty()) j["searchPaths"] = searchPaths;
    return j;
}

// Tells which codes close a run. ERROR_UPDATING and ERROR_DECOMPRESS concern a single asset and
// are followed by UPDATE_FAILED, so they are not among them. A new closing code must be added
// here, or runToEnd() would wait until its bound and report failure.
bool isEndOfRun(Code c) {
    switch (c) {
        case Code::ERROR_NO_LOCAL_MANIFEST:
        case Code::ERROR_DOWNLOAD_MANIFEST:
        case Code::ERROR_PARSE_MANIFEST:
        case Code::ALREADY_UP_TO_DATE:
        case Code::UPDATE_FINISHED:
        case Code::UPDATE_FAILED:
            return true;
        default:
            return false;
    }
}

// Gives each test its own folder tree, server and event list. The packaged data is under app, the
// updater's storage is W, and the test's other files sit beside them in the same root, which
// TearDown deletes as a whole.
class ResourceUpdaterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::shared().reset();
        eng::setLogToStderr(false);
        // The hook keeps a copy of each log line so tests can count them. It captures the fixture,
        // so it must be taken off in TearDown before the fixture goes away.
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        static int counter = 0;
        // The process id keeps test binaries that run side by side apart, and the counter
        // separates the tests within one process. The remove_all that follows clears what an
        // earlier process with the same id may have left.
        root = fs::temp_directory_path() /
               ("zefina_updater_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::remove_all(root);
        packaged = root / "app";
        storage = root / "W";
        // Only the packaged folder is made here. Storage does not exist until a test or the
        // updater writes to it, so the tests also cover a first start without any stored data.
        fs::create_directories(packaged);
        auto& files = eng::FileUtils::shared();
        savedSearchPaths = files.getSearchPaths();
        savedWritablePath = files.getWritablePath();
        // The packaged folder becomes the one search path, so res/project.manifest is found there
        // and nowhere else. Tests that look at the search paths after an update count on starting
        // from exactly one.
        files.setSearchPaths({packaged.string()});
        files.setWritablePath(storage.string());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that never came up. TearDown still runs and restores the shared settings.
        ASSERT_TRUE(server.isListening());
    }
    void TearDown() override {
        // The updater goes first: releasing it stops its worker and removes its listeners, which
        // capture this fixture. After that the Director can be reset, the paths put back and the
        // folders deleted without a worker still writing to them.
        updater = nullptr;
        eng::Director::shared().reset();
        auto& files = eng::FileUtils::shared();
        files.setSearchPaths(savedSearchPaths);
        files.setWritablePath(savedWritablePath);
        eng::setLogHook(nullptr);
        eng::setLogToStderr(true);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be deleted does
        // not turn a passed test into a failed one.
        fs::remove_all(root, ec);
    }

    std::string storagePath() const { return storage.string() + "/"; }

    void writeLocalManifest(const Json& j) { writeFile(packaged / "res" / "project.manifest", j.dump(2)); }

    // Local manifest 1.0.0 with the standard URLs of the server.
    Json localManifest(const std::vector<AssetSpec>& assets = {}) {
        // The text of this manifest is always written with an indent of two, here and in
        // publish(), because tests compare the stored file with dump(2) of the same object.
        return manifestJson("1.0.0", assets, server.url("/version.manifest"), server.url("/project.manifest"),
                            server.url("/pack/"), {"Resouce2"});
    }
    // Publishes a remote version with its version file, manifest and asset bodies.
    std::string publish(const std::string& version, const std::vector<AssetSpec>& assets) {
        const Json m = manifestJson(version, assets, server.url("/version.manifest"),
                                    server.url("/project.manifest"), server.url("/pack/"), {"Resouce2"});
        // The version file holds the version and nothing else, so the manifest URL has to come
        // from the local manifest. A test that wants another manifest URL serves its own version
        // file.
        server.serve("/version.manifest", Json{{"version", version}}.dump());
        server.serve("/project.manifest", m.dump(2));
        for (const auto& a : assets) server.serve("/pack/" + a.path, a.body);
        // This is the exact text the server hands out for the manifest, so a test can check that
        // the updater stored it unchanged.
        return m.dump(2);
    }

    // Creates an updater on the packaged manifest and a storage folder, which callers pass both
    // with and without a slash at the end. The fixture's reference to the previous updater is
    // dropped, but the event list is not cleared, so a test that runs several updates clears it
    // itself.
    void makeUpdater(const std::string& storageFolder) {
        updater = ResourceUpdater::create("res/project.manifest", storageFolder);
        auto l =
            ResourceUpdater::createListener(updater, [this](const UpdaterEvent& e) { events.push_back(e); });
        updater->addListener(l, 1);
    }

    // Ticks the Director until the run ends. The worker does real I/O, so between ticks the test
    // waits for it to post; the bound keeps a broken run from hanging the test.
    bool runToEnd(int maxTicks = 5000) {
        // Ends are counted against the number at entry, so events of an earlier run that are still
        // in the list do not satisfy this one. The reverse also holds: a run that already ended
        // before this call is not seen, so nothing should tick between update() and here.
        const size_t ends = countEnds();
        for (int i = 0; i < maxTicks; ++i) {
            eng::Director::shared().tick(1.0 / 30);
            if (countEnds() > ends) return true;
            // The wait returns after at most 0.05 s, so the default of 5000 rounds gives a run up
            // to about 250 s before it counts as stuck. It comes after the check, so the last
            // round does not wait for nothing.
            eng::Director::shared().waitForPostedWork(0.05);
        }
        return false;
    }
    size_t countEnds() const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                 [](const UpdaterEvent& e) { return isEndOfRun(e.code); }));
    }
    // How many progress events come depends on how the transfer is cut into pieces, so they are
    // left out. What remains has a fixed order that the tests can compare as a whole list.
    std::vector<Code> codesOtherThanProgress() const {
        std::vector<Code> out;
        for (const auto& e : events)
            if (e.code != Code::UPDATE_PROGRESSION) out.push_back(e.code);
        return out;
    }
    // The first event with the code; a failure and a blank event when there is none.
    const UpdaterEvent* first(Code c) const {
        // The blank event lets callers use the result without a null check even after the failure
        // was recorded. Otherwise the pointer goes into the event list, so it is valid only until
        // the list grows or is cleared.
        static const UpdaterEvent none{};
        for (const auto& e : events)
            if (e.code == c) return &e;
        ADD_FAILURE() << "no event with code " << static_cast<int>(c);
        return &none;
    }

    testsupport::LocalHttpServer server;
    fs::path root, packaged, storage;
    std::vector<std::string> savedSearchPaths;
    std::string savedWritablePath;
    std::vector<std::string> logLines;
    eng::RefPtr<ResourceUpdater> updater;
    std::vector<UpdaterEvent> events;
};

TEST_F(ResourceUpdaterTest, VersionFileNotNewerMeansUpToDateWithoutFetchingTheManifest) {
    // An equal version, the same version written shorter, and an older one all mean there is
    // nothing to do: the updater does not go back to 0.9.9 from 1.0.0.
    for (const char* remoteVersion : {"1.0.0", "1.0", "0.9.9"}) {
        SCOPED_TRACE(remoteVersion);
        events.clear();
        // The pass before this one stored a manifest, which the next updater would find. Clearing
        // the folder makes each pass start from the packaged manifest again.
        fs::remove_all(storage);
        writeLocalManifest(localManifest());
        server.serve("/version.manifest", Json{{"version", remoteVersion}}.dump());
        // The text is not JSON, so if the updater did fetch it the run would end with a parse
        // error as well as a wrong request count.
        server.serve("/project.manifest", "must not be fetched");
        makeUpdater(storagePath());
        updater->update();
        EXPECT_TRUE(events.empty()) << "events come on a later tick, never from update() itself";
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(codesOtherThanProgress(), std::vector<Code>{Code::ALREADY_UP_TO_DATE});
        for (const auto& e : events) {
            if (e.code == Code::UPDATE_PROGRESSION) {
                EXPECT_EQ(e.assetId, ResourceUpdater::VERSION_ID);
            }
        }
        EXPECT_EQ(events.back().updater, updater.get());
        EXPECT_EQ(updater->getState(), ResourceUpdater::State::UP_TO_DATE);
        EXPECT_FALSE(updater->isWorking());
        EXPECT_EQ(updater->getLocalManifest().getVersion(), "1.0.0");
        EXPECT_EQ(server.requestCount("/project.manifest"), 0);
        // A complete installation is remembered, so the next start knows it.
        EXPECT_EQ(readFile(storage / "project.manifest"), localManifest().dump(2));
    }
}

TEST_F(ResourceUpdaterTest, NewVersionDownloadsChangedAssetsUnpacksTheArchiveAndStoresTheManifest) {
    // The archive will be published as Resouce2/images.zip and unpacks beside itself, so
    // images/a.png is expected at Resouce2/images/a.png. The entry with a slash at the end holds
    // no data and stands for a folder.
    const std::string zip =
        makeZip(root / "scratch.zip",
                {{"images/a.png", std::string(3000, 'A')}, {"images/sub/", ""}, {"images/sub/b.png", "bee"}});
    const AssetSpec story{"Resouce2/story.txt", std::string(1000, 's')};
    const AssetSpec images{"Resouce2/images.zip", zip, true};
    // This asset is in both manifests with the same digest, and no such file is written to disk at
    // all. It is still not fetched, since the updater decides by comparing the manifests, not by
    // looking for files.
    const AssetSpec same{"Resouce2/same.txt", "unchanged"};
    writeLocalManifest(localManifest({same}));
    const std::string remoteText = publish("1.1.0", {story, images, same});
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());

    EXPECT_EQ(codesOtherThanProgress(), (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ASSET_UPDATED,
                                                           Code::ASSET_UPDATED, Code::UPDATE_FINISHED}));
    EXPECT_EQ(first(Code::ASSET_UPDATED)->assetId, story.path);
    // By bytes: the first asset is 1000 of the 1000 + zip bytes to fetch.
    EXPECT_NEAR(first(Code::ASSET_UPDATED)->percent, 100.0 * 1000 / double(1000 + zip.size()), 0.01);

    float lastTotal = 0;
    bool sawVersion = false, sawManifest = false, sawAsset = false;
    // The overall percentage must not drop when the next asset starts, although percentByFile
    // begins anew for each file. Progress that names neither asset must belong to the version file
    // or the manifest, which have ids of their own.
    for (const auto& e : events) {
        if (e.code != Code::UPDATE_PROGRESSION) continue;
        sawVersion |= e.assetId == ResourceUpdater::VERSION_ID;
        sawManifest |= e.assetId == ResourceUpdater::MANIFEST_ID;
        if (e.assetId == story.path || e.assetId == images.path) {
            sawAsset = true;
            EXPECT_GE(e.percent, lastTotal) << "total progress never goes back";
            EXPECT_GE(e.percentByFile, 0.f);
            EXPECT_LE(e.percentByFile, 100.f);
            lastTotal = e.percent;
        } else {
            EXPECT_TRUE(e.assetId == ResourceUpdater::VERSION_ID || e.assetId == ResourceUpdater::MANIFEST_ID)
                << e.assetId;
        }
    }
    EXPECT_TRUE(sawVersion && sawManifest && sawAsset);

    EXPECT_EQ(readFile(storage / "Resouce2/story.txt"), story.body);
    EXPECT_EQ(readFile(storage / "Resouce2/images/a.png"), std::string(3000, 'A'));
    EXPECT_EQ(readFile(storage / "Resouce2/images/sub/b.png"), "bee");
    EXPECT_EQ(filesUnder(storage),
              (std::vector<std::string>{"Resouce2/images/a.png", "Resouce2/images/sub/b.png",
                                        "Resouce2/story.txt", "project.manifest"}))
        << "the archive is deleted, no temporary file is left, the unchanged asset is not fetched";
    EXPECT_EQ(server.requestCount("/pack/Resouce2/same.txt"), 0);
    EXPECT_EQ(readFile(storage / "project.manifest"), remoteText);

    const auto paths = eng::FileUtils::shared().getSearchPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1], storagePath() + "Resouce2/") << "added after the packaged data";
    EXPECT_EQ(updater->getState(), ResourceUpdater::State::UP_TO_DATE);
    EXPECT_EQ(updater->getLocalManifest().getVersion(), "1.1.0");
    EXPECT_EQ(updater->getRemoteManifest().getVersion(), "1.1.0");
}

TEST_F(ResourceUpdaterTest, MissingAssetFailsThenDownloadFailedAssetsFetchesOnlyIt) {
    const AssetSpec good{"good.txt", "good"};
    const AssetSpec late{"late.txt", "arrives later"};
    writeLocalManifest(localManifest());
    publish("2.0", {good, late});
    // The manifest still lists the file, so the updater asks for it and gets a 404. The other
    // asset comes first in the manifest and has already arrived by then.
    server.remove("/pack/late.txt");
    makeUpdater(storagePath());

    updater->downloadFailedAssets();
    EXPECT_FALSE(updater->isWorking()) << "nothing failed yet, so there is nothing to retry";

    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(), (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ASSET_UPDATED,
                                                           Code::ERROR_UPDATING, Code::UPDATE_FAILED}));
    const UpdaterEvent* err = first(Code::ERROR_UPDATING);
    EXPECT_EQ(err->assetId, "late.txt");
    EXPECT_EQ(err->httpStatus, 404);
    EXPECT_EQ(err->curlErrorCode, 22);  // CURLE_HTTP_RETURNED_ERROR
    EXPECT_FALSE(err->message.empty());
    EXPECT_EQ(updater->getState(), ResourceUpdater::State::FAIL_TO_UPDATE);
    ASSERT_EQ(updater->getFailedAssets().size(), 1u);
    EXPECT_EQ(updater->getFailedAssets()[0].path, "late.txt");
    EXPECT_EQ(filesUnder(storage), std::vector<std::string>{".update~/good.txt"})
        << "nothing in place, no manifest while an asset is missing: the good one waits staged";

    server.serve("/pack/late.txt", late.body);
    events.clear();
    // The retry starts straight at the failed assets: the new version is not announced a second
    // time. good.txt is taken from the staging folder, so its request count stays at 1, while
    // late.txt reaches 2, the 404 and the successful fetch.
    updater->downloadFailedAssets();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(), (std::vector<Code>{Code::ASSET_UPDATED, Code::UPDATE_FINISHED}));
    EXPECT_EQ(first(Code::ASSET_UPDATED)->assetId, "late.txt");
    EXPECT_EQ(server.requestCount("/pack/good.txt"), 1);
    EXPECT_EQ(server.requestCount("/pack/late.txt"), 2);
    EXPECT_EQ(filesUnder(storage), (std::vector<std::string>{"good.txt", "late.txt", "project.manifest"}));
    EXPECT_TRUE(updater->getFailedAssets().empty());

    updater->downloadFailedAssets();
    EXPECT_FALSE(updater->isWorking()) << "a finished update has nothing to retry";
}

// The download screen retries from inside its handler of the failure, twice, then gives up.
TEST_F(ResourceUpdaterTest, RetryFromInsideTheFailureHandler) {
    writeLocalManifest(localManifest());
    publish("2.0", {{"ok.txt", "ok"}, {"never.txt", "never"}});
    server.remove("/pack/never.txt");
    updater = ResourceUpdater::create("res/project.manifest", storagePath());
    int failures = 0;
    auto l = ResourceUpdater::createListener(updater, [&](const UpdaterEvent& e) {
        events.push_back(e);
        // The counter grows only on UPDATE_FAILED. Failures 1 and 2 ask for a retry and the third
        // does not, so never.txt is requested three times. The retry is started while the event is
        // still being delivered, so the updater must already count as idle at that moment.
        if (e.code == Code::UPDATE_FAILED && ++failures <= 2) e.updater->downloadFailedAssets();
    });
    updater->addListener(l, 1);
    updater->update();
    // runToEnd() would return at the first failure, as each attempt ends with one, so this loop
    // ticks on until the third has been heard or the bound is reached.
    for (int i = 0; i < 5000 && failures < 3; ++i) {
        eng::Director::shared().tick(1.0 / 30);
        eng::Director::shared().waitForPostedWork(0.05);
    }
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(server.requestCount("/pack/never.txt"), 3);
    EXPECT_EQ(server.requestCount("/pack/ok.txt"), 1);
    EXPECT_FALSE(updater->isWorking());
    EXPECT_FALSE(fs::exists(storage / "project.manifest"));
}

// Each case publishes one bad asset; the run must report it, fail, and write nothing at all.
TEST_F(ResourceUpdaterTest, BadAssetsAreRefusedAndLeaveNothingBehind) {
    const std::string outsideAbsolute = (root / "outside" / "evil").string();
    const std::string goodZip = makeZip(root / "z1.zip", {{"fine.txt", "fine"}});
    std::string truncatedZip = makeZip(root / "z2.zip", {{"fine.txt", std::string(5000, 'f')}});
    // Half of the file is gone, and with it the entry list at its end. The digest in the manifest
    // is taken from the shortened bytes, so the download passes the checksum and the run fails at
    // the unpacking, which is the step under test.
    truncatedZip.resize(truncatedZip.size() / 2);
    // The harmless entry comes first, so an updater that unpacks as it goes would leave fine.txt
    // behind. The check for an empty folder below covers that.
    const std::string climbingZip = makeZip(root / "z3.zip", {{"fine.txt", "fine"}, {"../evil", "evil"}});
    const std::string absoluteZip =
        makeZip(root / "z4.zip", {{"fine.txt", "fine"}, {outsideAbsolute, "evil"}});
    const std::string body(200000, 'b');

    struct Case {
        const char* name;
        AssetSpec asset;
        testsupport::LocalHttpServer::Route route;
        Code expected;
    };
    const Case cases[] = {
        {"md5 mismatch",
         {"a.txt", "the real body", false, Md5::hexOf("another body")},
         {"the real body"},
         Code::ERROR_UPDATING},
        {"path climbing out", {"../evil.txt", "evil"}, {"evil"}, Code::ERROR_UPDATING},
        {"absolute path", {(root / "outside" / "evil.txt").string(), "evil"}, {"evil"}, Code::ERROR_UPDATING},
        {"server closes mid-file", {"big.bin", body}, {body, 200, 70000}, Code::ERROR_UPDATING},
        {"truncated archive", {"pack.zip", truncatedZip, true}, {truncatedZip}, Code::ERROR_DECOMPRESS},
        {"archive entry climbing out",
         {"pack.zip", climbingZip, true},
         {climbingZip},
         Code::ERROR_DECOMPRESS},
        {"archive entry absolute", {"pack.zip", absoluteZip, true}, {absoluteZip}, Code::ERROR_DECOMPRESS},
        {"archive md5 mismatch",
         {"pack.zip", goodZip, true, Md5::hexOf("x")},
         {goodZip},
         Code::ERROR_UPDATING},
    };
    writeLocalManifest(localManifest());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        publish("1.5", {c.asset});
        // publish() has just served the asset's body under this path, so the special route has to
        // be set afterwards to replace it. For the broken transfer the route stops at 70000 of the
        // 200000 bytes the manifest declares.
        server.setRoute("/pack/" + c.asset.path, c.route);
        // Each case gets a folder that does not exist yet, so the list of files left behind can be
        // compared with an empty one. The number is raised before use, which gives W1, W2 and so
        // on, apart from the fixture's W.
        const fs::path folder = root / ("W" + std::to_string(++n));
        makeUpdater(folder.string());
        updater->update();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(codesOtherThanProgress(),
                  (std::vector<Code>{Code::NEW_VERSION_FOUND, c.expected, Code::UPDATE_FAILED}));
        const UpdaterEvent* err = first(c.expected);
        EXPECT_EQ(err->assetId, c.asset.path);
        EXPECT_FALSE(err->message.empty());
        // Only the cut archive has to give an error code from the zip library. In the other
        // unpacking cases the archive itself can be read and it is the entry name that is refused,
        // so no claim is made about the code there.
        if (c.expected == Code::ERROR_DECOMPRESS && c.asset.body == truncatedZip) {
            EXPECT_NE(err->zipErrorCode, 0);
        }
        ASSERT_EQ(updater->getFailedAssets().size(), 1u);
        EXPECT_EQ(filesUnder(folder), std::vector<std::string>{}) << "no asset, no part file, no manifest";
        EXPECT_FALSE(fs::exists(root / "evil.txt"));
        EXPECT_FALSE(fs::exists(root / "evil"));
        EXPECT_FALSE(fs::exists(root / "outside"));
        // This matches the two cases whose own asset path is bad. The archives with a bad entry
        // are published as pack.zip, so they do get downloaded before the entry can be seen.
        if (c.asset.path.find("evil") != std::string::npos) {
            EXPECT_EQ(server.requestedPaths(),
                      (std::vector<std::string>{"/project.manifest", "/version.manifest"}))
                << "a refused path is not even fetched";
        }
        server.clearRequestCounts();
    }
}

// An installed package (version 1.0 with its files) and a newer one that fails part way: the
// installed files, and the manifest that describes them, stay exactly as they were.
TEST_F(ResourceUpdaterTest, FailedRunLeavesTheInstalledPackageAsItWas) {
    const std::string goodZip =
        makeZip(root / "g.zip", {{"img/a.png", "new picture"}, {"img/b.png", "new b"}});
    std::string cutZip = makeZip(root / "c.zip", {{"img/c.png", std::string(6000, 'c')}});
    // The closing record of a zip without a comment is 22 bytes, so removing 30 takes it and the
    // tail of the entry list before it. As above, the digest is computed from the shortened data.
    cutZip.resize(cutZip.size() - 30);  // the entry list is gone
    struct Case {
        const char* name;
        std::vector<AssetSpec> published;
        const char* missing;  // served as 404
        Code error;
    };
    const Case cases[] = {
        {"second asset missing",
         {{"Resouce2/story.txt", "new story"}, {"Resouce2/late.txt", "late"}},
         "/pack/Resouce2/late.txt",
         Code::ERROR_UPDATING},
        {"archive then a damaged archive",
         {{"Resouce2/g.zip", goodZip, true}, {"Resouce2/c.zip", cutZip, true}},
         nullptr,
         Code::ERROR_DECOMPRESS},
        {"damaged archive first",
         {{"Resouce2/c.zip", cutZip, true}, {"Resouce2/story.txt", "new story"}},
         nullptr,
         Code::ERROR_DECOMPRESS},
    };
    writeLocalManifest(localManifest());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        fs::remove_all(storage);
        // Version 1.0.5 is above the packaged 1.0.0, so the stored manifest is the one in force,
        // and below the published 2.0, so an update starts. Its text is kept to compare the file
        // byte for byte after the failure.
        const std::string installed =
            manifestJson("1.0.5",
                         {{"Resouce2/story.txt", "old story"}, {"Resouce2/img/a.png", "old picture"}},
                         server.url("/version.manifest"), server.url("/project.manifest"),
                         server.url("/pack/"), {"Resouce2"})
                .dump(2);
        writeFile(storage / "project.manifest", installed);
        writeFile(storage / "Resouce2/story.txt", "old story");
        writeFile(storage / "Resouce2/img/a.png", "old picture");
        publish("2.0", c.published);
        // publish() serves all assets of the case, so the missing one is taken away afterwards.
        // The null of the other cases means that everything is there and the damage is in an
        // archive.
        if (c.missing) server.remove(c.missing);
        makeUpdater(storagePath());
        updater->update();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(events.back().code, Code::UPDATE_FAILED);
        EXPECT_EQ(first(c.error)->code, c.error);
        EXPECT_EQ(readFile(storage / "Resouce2/story.txt"), "old story");
        EXPECT_EQ(readFile(storage / "Resouce2/img/a.png"), "old picture");
        EXPECT_EQ(readFile(storage / "project.manifest"), installed);
        std::vector<std::string> inPlace;
        // rfind with position 0 tests whether the path starts with the staging folder. Files
        // staged for a retry may remain after a failed run, so they are left out and just the
        // installed ones are compared.
        for (const std::string& f : filesUnder(storage))
            if (f.rfind(".update~/", 0) != 0) inPlace.push_back(f);
        EXPECT_EQ(inPlace,
                  (std::vector<std::string>{"Resouce2/img/a.png", "Resouce2/story.txt", "project.manifest"}));
    }
}

// The staged package cannot be put in place (a folder stands where a file goes): the files moved
// before it go back, the ones they replaced return, and a retry can finish once the way is clear.
TEST_F(ResourceUpdaterTest, PackageThatCannotBePutInPlaceIsTakenBackWhole) {
    writeLocalManifest(localManifest());
    // Together with the publishing order a, m, z this covers each kind of move: a.txt replaces an
    // existing file, m.txt is new, and z.txt meets a folder with something in it. The first two
    // are already moved when the third fails, and both have to be undone.
    writeFile(storage / "Resouce2/a.txt", "old a");
    writeFile(storage / "Resouce2/z.txt/blocker", "a folder where a file goes");
    publish("2.0", {{"Resouce2/a.txt", "new a"}, {"Resouce2/m.txt", "new m"}, {"Resouce2/z.txt", "new z"}});
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UPDATE_FAILED);
    EXPECT_NE(events.back().message.find("Resouce2/z.txt in place"), std::string::npos)
        << events.back().message;
    EXPECT_EQ(readFile(storage / "Resouce2/a.txt"), "old a");
    EXPECT_FALSE(fs::exists(storage / "Resouce2/m.txt"));
    EXPECT_FALSE(fs::exists(storage / "project.manifest"));
    // While an installed file is being replaced, its old copy waits under this suffix. After the
    // undo none may be left, since the copy has become a.txt again.
    EXPECT_FALSE(fs::exists(storage / "Resouce2/a.txt.replaced~"));

    // With the folder gone all three files can be moved. No asset had failed to download, yet
    // downloadFailedAssets() must still have work to do here, namely to put the staged package in
    // place.
    fs::remove_all(storage / "Resouce2/z.txt");
    events.clear();
    updater->downloadFailedAssets();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UPDATE_FINISHED);
    EXPECT_EQ(server.requestCount("/pack/Resouce2/a.txt"), 1)
        << "the staged files are put in place as they are";
    EXPECT_EQ(filesUnder(storage), (std::vector<std::string>{"Resouce2/a.txt", "Resouce2/m.txt",
                                                             "Resouce2/z.txt", "project.manifest"}));
    EXPECT_EQ(readFile(storage / "Resouce2/a.txt"), "new a");
}

// A server that sends more than the manifest says, an asset without a size past the updater's
// limit, and archives that would unpack past theirs: each stops as a failed asset, nothing kept.
TEST_F(ResourceUpdaterTest, OversizedAssetsAndArchivesAreStoppedEarly) {
    // 2 << 20 is 2097152 bytes, twice the unpack limit set below, but a run of zeros shrinks to a
    // few thousand bytes. The limit must therefore go by the unpacked size, as the size of the
    // archive gives no hint.
    const std::string zeros(2u << 20, '\0');
    const std::string bomb = makeZip(root / "bomb.zip", {{"big.bin", zeros}});
    // Each entry has 600000 bytes and would pass the limit of 1048576 alone; together they make
    // 1200000. A check of single entries would let this archive through, so the sizes have to be
    // added up.
    const std::string pair = makeZip(
        root / "pair.zip", {{"one.bin", zeros.substr(0, 600000)}, {"two.bin", zeros.substr(0, 600000)}});
    ASSERT_LT(bomb.size(), 20000u);
    struct Case {
        const char* name;
        AssetSpec asset;
        std::string served;  // what the server sends instead of the asset's body, when not empty
        bool withoutSize;
        Code expected;
        const char* says;
    };
    const Case cases[] = {
        {"more than the manifest's size",
         {"a.txt", std::string(2485, 'a')},
         std::string(300000, 'a'),
         false,
         Code::ERROR_UPDATING,
         "too large: a.txt is larger than the size the manifest gives, more than 2485 bytes"},
        {"no size, past the limit",
         {"b.txt", std::string(5000, 'b')},
         "",
         true,
         Code::ERROR_UPDATING,
         "too large: b.txt is larger than an asset without a size may be, more than 4000 bytes"},
        {"an entry past the unpack limit",
         {"bomb.zip", bomb, true},
         "",
         false,
         Code::ERROR_DECOMPRESS,
         "declare more than the 1048576 unpacked bytes allowed"},
        {"entries past it together",
         {"pair.zip", pair, true},
         "",
         false,
         Code::ERROR_DECOMPRESS,
         "declare more than the 1048576 unpacked bytes allowed"},
    };
    writeLocalManifest(localManifest());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Json remote = manifestJson("1.5", {c.asset}, server.url("/version.manifest"),
                                   server.url("/project.manifest"), server.url("/pack/"));
        // publish() cannot be used here because the entry must lose its size after it was built.
        // b.txt then has 5000 bytes against the general limit of 4000, while a.txt declares 2485
        // and is stopped at that smaller number.
        if (c.withoutSize) remote["assets"][c.asset.path].erase("size");
        server.serve("/version.manifest", Json{{"version", "1.5"}}.dump());
        server.serve("/project.manifest", remote.dump());
        server.serve("/pack/" + c.asset.path, c.served.empty() ? c.asset.body : c.served);
        const fs::path folder = root / ("L" + std::to_string(++n));
        makeUpdater(folder.string());
        // The first number bounds one asset and the second what an archive may unpack to. They are
        // set between creating the updater and starting it, so that the run sees them from the
        // beginning.
        updater->setLimits({4000, 1u << 20});
        updater->update();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(codesOtherThanProgress(),
                  (std::vector<Code>{Code::NEW_VERSION_FOUND, c.expected, Code::UPDATE_FAILED}));
        EXPECT_NE(first(c.expected)->message.find(c.says), std::string::npos) << first(c.expected)->message;
        EXPECT_EQ(filesUnder(folder), std::vector<std::string>{});
    }
    // The defaults, as the README gives them.
    EXPECT_EQ(ResourceUpdater::Limits{}.maxAssetBytes, 256u << 20);
    // In bytes the defaults are 268435456 for an asset and 536870912 for an unpacked archive. The
    // first number turns up again in the refusal messages of the test on declared sizes.
    EXPECT_EQ(ResourceUpdater::Limits{}.maxUnpackedBytes, 512u << 20);
    EXPECT_EQ(ResourceUpdater::kMaxUnpackedBytes, 512u << 20);
}

// A server that trickles (4 bytes a tenth of a second) is given up as a connection failure once
// the transfer has stayed under the low-speed limit for the low-speed time (here 1 s; 30 s by
// default), for an asset and for the manifest alike.
TEST_F(ResourceUpdaterTest, TricklingServerFailsAsAConnectionFailure) {
    EXPECT_EQ(eng::Downloader::Options{}.lowSpeedLimitBytesPerSecond, 1024);
    EXPECT_EQ(eng::Downloader::Options{}.lowSpeedTimeSeconds, 30);
    eng::Downloader::Options quick;
    quick.lowSpeedTimeSeconds = 1;
    writeLocalManifest(localManifest());
    // At 4 bytes a tenth of a second, 40 bytes a second, this body would take 500 s. That is far
    // below the limit of 1024 bytes a second, and longer than runToEnd() waits, so the test can
    // pass only if the transfer is given up.
    const AssetSpec slow{"slow.bin", std::string(20000, 's')};

    publish("1.6", {slow});
    server.setRoute("/pack/slow.bin", {slow.body, 200, SIZE_MAX, false, 4});
    makeUpdater(storagePath());
    updater->setTransferOptions(quick);
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(),
              (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ERROR_UPDATING, Code::UPDATE_FAILED}));
    EXPECT_EQ(first(Code::ERROR_UPDATING)->curlErrorCode, 28);  // CURLE_OPERATION_TIMEDOUT
    EXPECT_EQ(first(Code::ERROR_UPDATING)->message.rfind("connection failure: ", 0), 0u)
        << first(Code::ERROR_UPDATING)->message;

    events.clear();
    // Spaces before {} are valid JSON, so a manifest that did arrive would fail in the parser with
    // another code. ERROR_DOWNLOAD_MANIFEST shows that the run stopped in the transfer.
    server.setRoute("/project.manifest", {std::string(20000, ' ') + "{}", 200, SIZE_MAX, false, 4});
    makeUpdater(storagePath());
    updater->setTransferOptions(quick);
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(), std::vector<Code>{Code::ERROR_DOWNLOAD_MANIFEST});
    EXPECT_EQ(events.back().curlErrorCode, 28);
}

// The cause of a failed asset opens its message, so the log tells them apart.
TEST_F(ResourceUpdaterTest, FailedAssetsSayTheirCause) {
    writeLocalManifest(localManifest());
    struct Case {
        AssetSpec asset;
        const char* cause;
    };
    const Case cases[] = {
        {{"../evil.txt", "evil"}, "refused path: "},
        {{"a.txt", "body", false, Md5::hexOf("other")}, "checksum mismatch: "},
        {{"gone.txt", "gone"}, "connection failure: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        events.clear();
        publish("1.7", {c.asset});
        // The route is removed after publish() has set it. A 404 is reported under the same cause
        // as a broken connection, though the event's HTTP status still tells them apart.
        if (c.asset.path == "gone.txt") server.remove("/pack/gone.txt");
        makeUpdater((root / "C").string());
        updater->update();
        ASSERT_TRUE(runToEnd());
        // rfind with position 0 finds the text only at the very start of the message, so a cause
        // that is mentioned further on does not count.
        EXPECT_EQ(first(Code::ERROR_UPDATING)->message.rfind(c.cause, 0), 0u)
            << first(Code::ERROR_UPDATING)->message;
    }
}

TEST_F(ResourceUpdaterTest, FailuresBeforeTheAssetsEndTheRun) {
    struct Case {
        const char* name;
        bool localManifest;
        const char* localText;  // written as is when not null
        int versionStatus;
        const char* manifestBody;
        int manifestStatus;
        Code expected;
        const char* assetId;
    };
    const Case cases[] = {
        {"no local manifest", false, nullptr, 200, "{}", 200, Code::ERROR_NO_LOCAL_MANIFEST, ""},
        {"unreadable local manifest", true, "{ not json", 200, "{}", 200, Code::ERROR_NO_LOCAL_MANIFEST, ""},
        {"version file missing", true, nullptr, 404, "{}", 200, Code::ERROR_DOWNLOAD_MANIFEST,
         ResourceUpdater::VERSION_ID},
        {"manifest missing", true, nullptr, 200, "{}", 500, Code::ERROR_DOWNLOAD_MANIFEST,
         ResourceUpdater::MANIFEST_ID},
        {"manifest not JSON", true, nullptr, 200, "<html>", 200, Code::ERROR_PARSE_MANIFEST,
         ResourceUpdater::MANIFEST_ID},
        {"manifest without version", true, nullptr, 200, R"({"assets": {}})", 200, Code::ERROR_PARSE_MANIFEST,
         ResourceUpdater::MANIFEST_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The whole folder is removed so that the manifest of the previous case cannot be found in
        // the cases that need none, and is then written again in the form the case asks for.
        fs::remove_all(packaged / "res");
        if (c.localManifest) {
            if (c.localText)
                writeFile(packaged / "res" / "project.manifest", c.localText);
            else
                writeLocalManifest(localManifest());
        }
        // Version 3.0 is above the local one, so whenever the version file arrives the run goes on
        // to the manifest. The cases that fail later depend on that.
        server.setRoute("/version.manifest", {Json{{"version", "3.0"}}.dump(), c.versionStatus});
        server.setRoute("/project.manifest", {c.manifestBody, c.manifestStatus});
        makeUpdater(storagePath());
        updater->update();
        ASSERT_TRUE(runToEnd());
        // The error is the only event besides progress. NEW_VERSION_FOUND is missing even where
        // the version file announced 3.0, so it may be sent only after the full manifest has been
        // read.
        EXPECT_EQ(codesOtherThanProgress(), std::vector<Code>{c.expected});
        EXPECT_EQ(events.back().assetId, c.assetId);
        EXPECT_FALSE(events.back().message.empty());
        EXPECT_EQ(updater->getState(), ResourceUpdater::State::FAIL_TO_UPDATE);
        EXPECT_FALSE(fs::exists(storage / "project.manifest"));
    }
}

TEST_F(ResourceUpdaterTest, StoredManifestOfANewerVersionIsTheLocalOne) {
    const AssetSpec kept{"kept.txt", "kept"};
    const AssetSpec changedOld{"changed.txt", "old"};
    const AssetSpec changedNew{"changed.txt", "new"};
    // Two local manifests exist in this test, and the newer one must win. If the packaged one were
    // used, kept.txt would count as new, since that manifest has no assets, and would be
    // downloaded.
    writeLocalManifest(localManifest({}));  // 1.0.0 without assets
    writeFile(storage / "project.manifest",
              manifestJson("1.1.0", {kept, changedOld}, server.url("/version.manifest"),
                           server.url("/project.manifest"), server.url("/pack/"))
                  .dump());
    publish("1.2.0", {kept, changedNew});
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(),
              (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ASSET_UPDATED, Code::UPDATE_FINISHED}));
    EXPECT_EQ(first(Code::ASSET_UPDATED)->assetId, "changed.txt");
    EXPECT_EQ(server.requestCount("/pack/kept.txt"), 0) << "the stored manifest says it is there already";

    // Published version equal to the stored one: nothing to do, the stored manifest stays as it is.
    const std::string stored = readFile(storage / "project.manifest");
    events.clear();
    // A new updater reads the storage folder afresh, as the next start of the game would. It must
    // find the 1.2.0 that the first run stored and take that as its local version.
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(), std::vector<Code>{Code::ALREADY_UP_TO_DATE});
    EXPECT_EQ(updater->getLocalManifest().getVersion(), "1.2.0");
    EXPECT_EQ(readFile(storage / "project.manifest"), stored);
}

TEST_F(ResourceUpdaterTest, FileUrlsWithoutAVersionFile) {
    const fs::path site = root / "site";
    const AssetSpec text{"Resouce2/a.txt", "from disk"};
    const std::string zip = makeZip(root / "z.zip", {{"b.txt", "unpacked"}});
    const AssetSpec pack{"Resouce2/p.zip", zip, true};
    const std::string base = "file://" + site.string();
    // The version URL is empty and so left out, which makes the updater go straight to the
    // manifest. The path of the site begins with a slash, so the URLs come out with three slashes
    // and no host.
    writeLocalManifest(manifestJson("1.0.0", {}, "", base + "/project.manifest", base + "/pack"));
    writeFile(site / "project.manifest", manifestJson("1.0.1", {text, pack}, "", "", base + "/pack").dump());
    writeFile(site / "pack" / text.path, text.body);
    writeFile(site / "pack" / pack.path, pack.body);
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(), (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ASSET_UPDATED,
                                                           Code::ASSET_UPDATED, Code::UPDATE_FINISHED}));
    EXPECT_EQ(filesUnder(storage),
              (std::vector<std::string>{"Resouce2/a.txt", "Resouce2/b.txt", "project.manifest"}));
    EXPECT_EQ(readFile(storage / "Resouce2/b.txt"), "unpacked");

    // A missing file behind a file URL is an asset error like a 404.
    events.clear();
    // Without this the stored 1.0.1 would be the local version and the second run would find
    // nothing to do. Removing the folder brings the packaged 1.0.0 back into force.
    fs::remove_all(storage);
    fs::remove(site / "pack" / text.path);
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());
    // The failed asset is the first in the manifest and the archive after it is still fetched: an
    // error does not stop the remaining downloads, so one retry is left with as little as
    // possible.
    EXPECT_EQ(codesOtherThanProgress(), (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ERROR_UPDATING,
                                                           Code::ASSET_UPDATED, Code::UPDATE_FAILED}));
}

TEST_F(ResourceUpdaterTest, EventsOfADestroyedUpdaterReachNobody) {
    writeLocalManifest(localManifest());
    publish("4.0", {{"a.txt", "a"}});
    // The manifest never comes: the worker sits in that request, with the version file's events
    // already posted and not yet delivered (nothing ticks).
    server.setRoute("/project.manifest", {"", 200, SIZE_MAX, true});
    makeUpdater(storagePath());
    std::vector<UpdaterEvent> heard;
    auto extra = ResourceUpdater::createListener(updater, [&](const UpdaterEvent& e) { heard.push_back(e); });
    // This listener is registered with the dispatcher directly, not through addListener(), so the
    // updater does not get it handed over. It shares only the event name, and the updater must
    // remove it by that name.
    eng::Director::shared().getEventDispatcher().addCustomListener(extra, 5);
    const std::string eventName = updater->getEventName();
    updater->update();
    // Once the manifest is being requested, the worker is past the version file and has posted the
    // events for it. Waiting for that moment makes sure that there is something to drop when the
    // updater goes.
    ASSERT_TRUE(server.waitForRequests("/project.manifest"));
    ASSERT_EQ(server.requestCount("/project.manifest"), 1);

    updater = nullptr;  // stops the worker and removes the listeners of its event
    UpdaterEvent probe;
    // An event sent by hand under the same name shows whether any listener is left. It is sent
    // right after the release, so the removal must be complete when the last reference is gone and
    // may not wait for a tick.
    eng::Director::shared().getEventDispatcher().dispatchCustomEvent(eventName, &probe);
    EXPECT_TRUE(heard.empty()) << "listeners added outside addListener go with the updater too";

    // Even a listener put back under that name hears nothing of what was posted before.
    eng::Director::shared().getEventDispatcher().addCustomListener(extra, 5);
    // These ticks deliver whatever is still posted for the Director. The listener is in place
    // again, so silence means that the posted events themselves were dropped, not merely that
    // nobody was there to hear them.
    for (int i = 0; i < 30; ++i) eng::Director::shared().tick(1.0 / 30);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(ResourceUpdaterTest, CancelledRunDeliversNothingOfWhatItHadPosted) {
    writeLocalManifest(localManifest());
    publish("4.0", {{"a.txt", "a"}});
    server.setRoute("/project.manifest", {"", 200, SIZE_MAX, true});
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(server.waitForRequests("/project.manifest"));
    ASSERT_EQ(server.requestCount("/project.manifest"), 1);

    // cancel() has to return although the server never answers the open request, and the updater
    // must be idle at once. The ticks afterwards give the events posted earlier their chance to
    // show up wrongly.
    updater->cancel();
    EXPECT_FALSE(updater->isWorking());
    for (int i = 0; i < 30; ++i) eng::Director::shared().tick(1.0 / 30);
    EXPECT_TRUE(events.empty()) << "the version file's progress was posted before the cancel";

    // The updater can run again afterwards.
    server.serve("/project.manifest",
                 manifestJson("4.0", {{"a.txt", "a"}}, "", "", server.url("/pack/")).dump());
    // The manifest route now answers and the version file still announces 4.0, so a full run is
    // possible. The updater is the same object as before, which shows that a cancel does not stay
    // in force.
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UPDATE_FINISHED);
}

// libcurl is loaded by the first http transfer: a run that downloads nothing, or reads only file
// URLs (the demo's set-up), never maps it. Checked in a fresh process (the test binary started
// again for this test alone), since other tests here have transferred already.
bool libcurlIsMapped() {
    // On Linux this file lists each mapping of the process with the path of the file behind it.
    // The slash in the search text ties the match to the beginning of a file or folder name.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libcurl") != std::string::npos) return true;
    return false;
}

TEST(Downloader, LibcurlIsMappedOnlyOnceATransferStarts) {
    // In this style gtest starts the test binary anew for the statement. The default style may
    // only fork, and the child would then inherit libcurl from any test that had already
    // transferred something.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The steps depend on their order: nothing is mapped at first, a file URL is read without
    // mapping the library, and then an http transfer maps it. The parent asks for exit code 0 and
    // for the closing text on stderr, so each early exit with 1 fails and shows its own message.
    EXPECT_EXIT(
        {
            if (libcurlIsMapped()) {
                std::fprintf(stderr, "mapped before any transfer\n");
                std::_Exit(1);
            }
            std::string body;
            auto r = eng::Downloader::fetchToString("file://" ZEFINA_TEST_DATA "/CharaNameList.plist", body, {},
                                                    nullptr, {}, 1 << 20);
            if (!r.ok || body.empty() || libcurlIsMapped()) {
                std::fprintf(stderr, "file transfer: %s, %s\n", r.ok ? "read" : r.message.c_str(),
                             libcurlIsMapped() ? "mapped" : "not mapped");
                std::_Exit(1);
            }
            testsupport::LocalHttpServer server;
            server.serve("/a.txt", "over http");
            r = eng::Downloader::fetchToString(server.url("/a.txt"), body, {}, nullptr, {}, 1 << 20);
            if (!r.ok || body != "over http") {
                std::fprintf(stderr, "transfer failed: %s\n", r.message.c_str());
                std::_Exit(1);
            }
            std::fprintf(stderr,
                         libcurlIsMapped() ? "loaded by the transfer\n" : "transfer without libcurl?\n");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "loaded by the transfer");
}

// Sizes the manifest declares that no package can have: refused before any asset is asked for,
// with one line, whatever the server would send.
TEST_F(ResourceUpdaterTest, DeclaredSizesPastTheLimitRefuseTheManifestBeforeAnyTransfer) {
    struct Case {
        const char* name;
        std::vector<uint64_t> sizes;
        ResourceUpdater::Limits limits;
        const char* says;
    };
    // The four cases reach different checks. In the second the first asset alone is over the
    // default limit. In the fourth the limit per asset is lifted, so only the sum can stop it:
    // 2^63 + 2^63 is 2^64, which a 64-bit counter would hold as 0.
    const Case cases[] = {
        {"one asset of 10^15 bytes", {1000000000000000ull}, {}, "declares 1000000000000000 bytes, more than the 268435456"},
        {"two of 2^63", {1ull << 63, 1ull << 63}, {}, "more than the 268435456 an asset may have"},
        {"one byte past a lower limit", {10, 4001}, {4000, 1u << 20}, "\"a1.bin\" declares 4001 bytes"},
        {"sizes whose sum overflows", {1ull << 63, 1ull << 63}, {UINT64_MAX, 1u << 20}, "add up past 2^64"},
    };
    writeLocalManifest(localManifest());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        logLines.clear();
        // The list of requested paths is compared as a whole below, so requests of the case before
        // must not be in it. The log is cleared for the same reason, as exactly one refusal line
        // is expected per case.
        server.clearRequestCounts();
        Json remote = manifestJson("1.5", {}, server.url("/version.manifest"), server.url("/project.manifest"),
                                   server.url("/pack/"));
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const std::string path = "a" + std::to_string(i) + ".bin";
            remote["assets"][path] = Json{{"md5", Md5::hexOf("")}, {"size", c.sizes[i]}};
            // The server would send 5000 bytes, whatever size the manifest declares. No request
            // for these files may appear, so the refusal has to come from the declared numbers
            // alone.
            server.serve("/pack/" + path, std::string(5000, 'x'));
        }
        server.serve("/version.manifest", Json{{"version", "1.5"}}.dump());
        server.serve("/project.manifest", remote.dump());
        const fs::path folder = root / ("S" + std::to_string(++n));
        makeUpdater(folder.string());
        updater->setLimits(c.limits);
        updater->update();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(codesOtherThanProgress(), std::vector<Code>{Code::ERROR_PARSE_MANIFEST});
        EXPECT_EQ(events.back().assetId, ResourceUpdater::MANIFEST_ID);
        EXPECT_NE(events.back().message.find(c.says), std::string::npos) << events.back().message;
        EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/project.manifest", "/version.manifest"}));
        EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                                [](const std::string& l) { return l.find("is refused") != std::string::npos; }),
                  1);
        EXPECT_EQ(filesUnder(folder), std::vector<std::string>{});
    }
}

// A manifest that came from a server may not make the updater read local files, neither through
// the version file's manifest URL nor through the package URL, nor through a stored manifest;
// the packaged manifest may (the demo's set-up).
TEST_F(ResourceUpdaterTest, FileUrlsOnlyFromManifestsThatCameFromAFile) {
    const fs::path site = root / "site";
    writeFile(site / "secret.txt", "local secret");
    writeFile(site / "project.manifest",
              manifestJson("3.0", {{"secret.txt", "local secret"}}, "", "", "file://" + site.string()).dump());
    const std::string fileBase = "file://" + site.string();
    struct Case {
        const char* name;
        // Each case needs other files and routes, so it brings its own preparation. It runs inside
        // the loop, after the storage folder was emptied, because the third case writes a stored
        // manifest there.
        std::function<void()> setUp;
        Code expected;
        const char* assetId;
    };
    const Case cases[] = {
        {"package URL of an http manifest",
         [&] {
             writeLocalManifest(localManifest());
             server.serve("/version.manifest", Json{{"version", "3.0"}}.dump());
             server.serve("/project.manifest",
                          manifestJson("3.0", {{"secret.txt", "local secret"}}, "", "", fileBase).dump());
         },
         Code::ERROR_UPDATING, "secret.txt"},
        {"manifest URL of an http version file",
         [&] {
             writeLocalManifest(localManifest());
             server.serve("/version.manifest",
                          Json{{"version", "3.0"}, {"remoteManifestUrl", fileBase + "/project.manifest"}}.dump());
         },
         Code::ERROR_DOWNLOAD_MANIFEST, ResourceUpdater::MANIFEST_ID},
        {"version URL of a stored manifest that came over http",
         [&] {
             // The stored 2.0 is newer than the packaged 1.0.0 and so becomes the local manifest.
             // Its version URL is a file URL, which would be followed in a packaged manifest but
             // is refused here, since stored ones count as coming from a server.
             writeLocalManifest(localManifest());
             writeFile(storage / "project.manifest",
                       manifestJson("2.0", {}, fileBase + "/project.manifest", "", server.url("/pack/")).dump());
         },
         Code::ERROR_DOWNLOAD_MANIFEST, ResourceUpdater::VERSION_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        fs::remove_all(storage);
        c.setUp();
        makeUpdater(storagePath());
        updater->update();
        ASSERT_TRUE(runToEnd());
        const std::vector<Code> codes = codesOtherThanProgress();
        // The first case announces the new version before its asset fails, while the others stop
        // at the version file or the manifest. The test therefore looks for the expected code
        // anywhere and does not compare whole lists.
        ASSERT_NE(std::find(codes.begin(), codes.end(), c.expected), codes.end());
        EXPECT_EQ(first(c.expected)->assetId, c.assetId);
        EXPECT_NE(first(c.expected)->message.find("refused URL"), std::string::npos) << first(c.expected)->message;
        EXPECT_NE(events.back().code, Code::UPDATE_FINISHED);
        // The staging folder is included, so the local file may not have been copied even
        // temporarily.
        for (const std::string& f : filesUnder(storage)) EXPECT_NE(readFile(storage / f), "local secret") << f;
    }

    // The same package from a packaged manifest with file URLs is read.
    events.clear();
    fs::remove_all(storage);
    // Both the manifest and the files it lists are reached through file URLs here. The permission
    // has to carry over from the packaged manifest to the remote one it names, or the asset would
    // be refused as in the first case.
    writeLocalManifest(manifestJson("1.0.0", {}, "", fileBase + "/project.manifest", fileBase));
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UPDATE_FINISHED);
    EXPECT_EQ(readFile(storage / "secret.txt"), "local secret");
}

// File URLs that name what is not a regular file fail at once: a device that never ends, a pipe
// without a writer (opening it would wait for one), a pipe held open (reading it would wait for
// data), a folder.
TEST_F(ResourceUpdaterTest, FileUrlsOfDevicesAndPipesFailAtOnce) {
    const fs::path site = root / "site";
    fs::create_directories(site / "folder");
    ASSERT_EQ(::mkfifo((site / "fifo").c_str(), 0600), 0);
    int heldPipe[2];
    ASSERT_EQ(::pipe(heldPipe), 0);
    // The path names the reading end of the pipe. This process also keeps the writing end open, so
    // a read would find neither data nor an end and would block for good.
    const std::string fdPath = "/proc/self/fd/" + std::to_string(heldPipe[0]);
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"an endless device", "file:///dev/zero"},
        {"a pipe without a writer", "file://" + (site / "fifo").string()},
        {"a pipe held open", "file://" + fdPath},
        {"a folder", "file://" + (site / "folder").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        // The limit of 1 GiB is far above anything the test could wait for, so the endless device
        // must be turned down for what it is and not because it ran into the limit.
        const auto r = eng::Downloader::fetchToString(c.url, body, {}, nullptr, {}, 1u << 30);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("not a regular file"), std::string::npos) << r.message;
        EXPECT_TRUE(body.empty());
    }

    // Through the updater, as assets of a file manifest.
    Json remote = manifestJson("1.1", {}, "", "", "file://" + site.string());
    // These entries have no size, so nothing but the kind of file can stop them before the
    // transfer. zero.bin is a link, so the check must look at what the link leads to.
    remote["assets"]["zero.bin"] = Json{{"md5", Md5::hexOf("")}};
    remote["assets"]["fifo"] = Json{{"md5", Md5::hexOf("")}};
    writeFile(site / "project.manifest", remote.dump());
    fs::create_symlink("/dev/zero", site / "zero.bin");
    // A packaged manifest with file URLs may read local files, so the two assets get past the URL
    // check and are refused only for not being regular files.
    writeLocalManifest(manifestJson("1.0", {}, "", "file://" + site.string() + "/project.manifest", ""));
    makeUpdater(storagePath());
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(codesOtherThanProgress(), (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ERROR_UPDATING,
                                                           Code::ERROR_UPDATING, Code::UPDATE_FAILED}));
    ::close(heldPipe[0]);
    ::close(heldPipe[1]);
}

// Packages that would write the save folders, the stored manifest or the staging folder are
// refused as a decompression failure, as plain files and as archive entries; nothing is installed.
TEST_F(ResourceUpdaterTest, PackagesMayNotWriteTheGamesOwnFiles) {
    const std::string configZip = makeZip(root / "c.zip", {{"fine.txt", "fine"}, {"Config/config.plist", "evil"}});
    const std::string nestedZip = makeZip(root / "n.zip", {{"./Auto/", ""}, {"./Auto/flags.plist", "evil"}});
    const std::string manifestZip = makeZip(root / "m.zip", {{"project.manifest", "{\"version\": \"99\"}"}});
    const std::string deeperZip = makeZip(root / "d.zip", {{"Config/config.plist", "harmless here"}});
    struct Case {
        const char* name;
        AssetSpec asset;
        Code expected;
    };
    // A reserved path gives ERROR_DECOMPRESS even for a plain file where nothing is unpacked, so a
    // listener meets one code for both forms. The names include another letter case and a leading
    // ./ to show that the spelling does not matter.
    const Case cases[] = {
        {"plain file in Config", {"Config/config.plist", "evil"}, Code::ERROR_DECOMPRESS},
        {"plain file in Auto, another case", {"auto/Flags.plist", "evil"}, Code::ERROR_DECOMPRESS},
        {"plain file over the stored manifest", {"project.manifest", "evil"}, Code::ERROR_DECOMPRESS},
        {"plain file in the staging folder", {".update~/x", "evil"}, Code::ERROR_DECOMPRESS},
        {"archive entry in Config", {"c.zip", configZip, true}, Code::ERROR_DECOMPRESS},
        {"archive folder and entry in Auto", {"n.zip", nestedZip, true}, Code::ERROR_DECOMPRESS},
        {"archive entry over the stored manifest", {"m.zip", manifestZip, true}, Code::ERROR_DECOMPRESS},
    };
    writeLocalManifest(localManifest());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const fs::path folder = root / ("R" + std::to_string(++n));
        writeFile(folder / "Config/config.plist", "player's configuration");
        writeFile(folder / "Auto/flags.plist", "player's flags");
        // The good asset comes first and is reported as updated, yet it may not be installed:
        // ASSET_UPDATED means that it is staged. It moves into place only when the whole package
        // has succeeded.
        publish("1.5", {{"Resouce2/ok.txt", "ok"}, c.asset});
        makeUpdater(folder.string());
        updater->update();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(codesOtherThanProgress(), (std::vector<Code>{Code::NEW_VERSION_FOUND, Code::ASSET_UPDATED,
                                                               c.expected, Code::UPDATE_FAILED}));
        EXPECT_EQ(first(c.expected)->assetId, c.asset.path);
        EXPECT_EQ(readFile(folder / "Config/config.plist"), "player's configuration");
        EXPECT_EQ(readFile(folder / "Auto/flags.plist"), "player's flags");
        std::vector<std::string> inPlace;
        for (const std::string& f : filesUnder(folder))
            if (f.rfind(".update~/", 0) != 0) inPlace.push_back(f);
        EXPECT_EQ(inPlace, (std::vector<std::string>{"Auto/flags.plist", "Config/config.plist"}))
            << "nothing installed, no manifest stored";
    }

    // The same names one folder down are the package's own.
    events.clear();
    const fs::path folder = root / "R-ok";
    // The archive lies in Resouce2, so its entry Config/config.plist ends up at
    // Resouce2/Config/config.plist. The reserved names must be checked on that joined path and not
    // on the bare entry name.
    publish("1.5", {{"Resouce2/d.zip", deeperZip, true}});
    makeUpdater(folder.string());
    updater->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UPDATE_FINISHED);
    EXPECT_EQ(readFile(folder / "Resouce2/Config/config.plist"), "harmless here");
}

// What a kill leaves at each step of putting a package in place, settled at the next start: the
// installed files are each the old or the new one (never missing), all new once the manifest was
// stored, and no copy under the replaced suffix nor the staging folder is left.
TEST_F(ResourceUpdaterTest, InterruptedPutInPlaceIsSettledAtStartUp) {
    const std::string replaced = ResourceUpdater::REPLACED_SUFFIX;
    const fs::path staging = storage / ResourceUpdater::STAGING_FOLDER;
    // The steps of putting a package of two changed files and a new one in place, in order.
    const std::vector<std::function<void()>> steps = {
        [&] { fs::rename(storage / "Resouce2/a.txt", storage / ("Resouce2/a.txt" + replaced)); },
        [&] { fs::rename(staging / "Resouce2/a.txt", storage / "Resouce2/a.txt"); },
        [&] { fs::rename(storage / "Resouce2/b.txt", storage / ("Resouce2/b.txt" + replaced)); },
        [&] { fs::rename(staging / "Resouce2/b.txt", storage / "Resouce2/b.txt"); },
        [&] { fs::rename(staging / "Resouce2/c.txt", storage / "Resouce2/c.txt"); },
        [&] { writeFile(storage / "project.manifest", "new manifest"); },
        [&] { fs::remove(storage / ("Resouce2/a.txt" + replaced)); },
        [&] { fs::remove(storage / ("Resouce2/b.txt" + replaced)); },
        [&] { fs::remove_all(staging); },
    };
    // Storing the manifest is the sixth step, index 5 in the list, so it is done when killedAfter
    // is 6 or more. A change to the list of steps has to be followed here and in the check for
    // c.txt below.
    const size_t manifestStep = 6;  // steps done once the manifest is stored
    // The range includes both ends: 0 is a package fully staged but not touched, and 9 an install
    // that ran to its end. That makes ten starting states for the nine steps.
    for (size_t killedAfter = 0; killedAfter <= steps.size(); ++killedAfter) {
        SCOPED_TRACE("killed after step " + std::to_string(killedAfter));
        fs::remove_all(storage);
        logLines.clear();
        writeFile(storage / "project.manifest", "old manifest");
        writeFile(storage / "Resouce2/a.txt", "old a");
        writeFile(storage / "Resouce2/b.txt", "old b");
        writeFile(storage / "Config/config.plist", "config");
        writeFile(staging / "Resouce2/a.txt", "new a");
        writeFile(staging / "Resouce2/b.txt", "new b");
        writeFile(staging / "Resouce2/c.txt", "new c");
        // A half-downloaded file among the staged ones must vanish with the staging folder and
        // must not be installed as d.txt.
        writeFile(staging / ("Resouce2/d.txt" + std::string(ResourceUpdater::TEMPORARY_SUFFIX)), "part");
        for (size_t i = 0; i < killedAfter; ++i) steps[i]();

        ResourceUpdater::recoverInterruptedInstall(storagePath());

        const bool manifestStored = killedAfter >= manifestStep;
        // After step 1 a.txt exists only under the replaced suffix, so the recovery has to bring
        // it back. Before the manifest is stored either version is accepted for each file, but an
        // empty body, which is what a missing file reads as, is not.
        for (const char* name : {"a", "b"}) {
            const std::string body = readFile(storage / "Resouce2" / (std::string(name) + ".txt"));
            if (manifestStored)
                EXPECT_EQ(body, std::string("new ") + name);
            else
                EXPECT_TRUE(body == std::string("new ") + name || body == std::string("old ") + name) << body;
        }
        std::vector<std::string> expected = {"Config/config.plist", "Resouce2/a.txt", "Resouce2/b.txt"};
        // c.txt has no old version. It is moved in step 5, so before that it exists only in the
        // staging folder and is dropped with it; from then on it stays, even at exactly 5, where
        // the old manifest is still the stored one.
        if (killedAfter >= 5) expected.push_back("Resouce2/c.txt");
        expected.push_back("project.manifest");
        EXPECT_EQ(filesUnder(storage), expected);
        EXPECT_EQ(readFile(storage / "project.manifest"), manifestStored ? "new manifest" : "old manifest");
        const auto settled = std::count_if(logLines.begin(), logLines.end(), [](const std::string& l) {
            return l.find("settled an interrupted install") != std::string::npos;
        });
        // After all nine steps nothing is left over, so the recovery has nothing to report. In the
        // other nine states at least the staging folder still exists, and one line is logged
        // however many files had to be settled.
        EXPECT_EQ(settled, killedAfter < steps.size() ? 1 : 0);
    }

    // A clean folder is left alone, without a line.
    logLines.clear();
    ResourceUpdater::recoverInterruptedInstall(storagePath());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ResourceUpdaterTest, UpdateWhileWorkingIsIgnored) {
    writeLocalManifest(localManifest());
    publish("1.0.0", {});
    makeUpdater(storagePath());
    updater->update();
    updater->update();
    ASSERT_TRUE(runToEnd());
    // The first run is over by now. The extra ticks give a second run, had one been queued by the
    // second call, time to ask for the version file and to deliver its own end before both are
    // counted.
    for (int i = 0; i < 30; ++i) eng::Director::shared().tick(1.0 / 30);
    EXPECT_EQ(countEnds(), 1u);
    EXPECT_EQ(server.requestCount("/version.manifest"), 1);
}

}  // namespace
