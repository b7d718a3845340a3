/*
 * Checks how names become paths and how files are then read, written, listed and removed, using
 * real folders under the system's temporary directory. Relative names are read through the search
 * paths in order, while relative writes, removals and new folders go under the writable folder;
 * the fixture keeps these roots apart so that a mix-up shows. Failures come back as false or an
 * empty result, and tests count the log lines through LogCapture. FileUtils is a single shared
 * object, so paths and the write hook are put back after each test.
 */
#include "engine/files/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Collects log lines for as long as it is in scope and restores normal logging when destroyed,
// also when an ASSERT leaves the test early. The hook points at this object, so it must not be
// moved or copied, and two must not overlap: the first one destroyed clears the hook for both.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        setLogToStderr(false);
        setLogHook([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() {
        setLogHook(nullptr);
        setLogToStderr(true);
    }
};

// A fresh folder per test with two packaged-data roots and a writable folder inside it; the
// singleton is pointed at them and reset afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Together with the process id this gives each test its own folder, for example
        // "file-utils-test-4711-0" and then "-1", even when several test processes run at once.
        static int counter = 0;
        _root = fs::temp_directory_path() /
                ("file-utils-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        for (const char* d : {"packA", "packB", "writable"}) fs::create_directories(_root / d);
        fu().setSearchPaths({dir("packA"), dir("packB")});
        fu().setWritablePath(dir("writable"));
    }
    void TearDown() override {
        fu().setSearchPaths({});
        fu().setWritablePath("");
        // Hooks set by tests refer to local variables of the test body, which are gone by now, so
        // the hook must be cleared before anything else is written.
        fu().setWriteHook(nullptr);
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        fs::remove_all(_root, ec);
    }

    static FileUtils& fu() { return FileUtils::shared(); }
    std::string dir(const std::string& name) const { return (_root / name).string(); }
    // Takes a path relative to the test's root folder, not to a search path, creates the parent
    // folders and returns the absolute path.
    std::string put(const std::string& relative, const std::string& content) {
        fs::path p = _root / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content is in
        // the file before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Reads with plain streams instead of FileUtils, so a write can be checked without relying on
    // the code under test.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static Names entries(const std::string& path) {
        Names names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to make them comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _root;
};

TEST_F(FileUtilsTest, PathsAreStoredEndingWithASlashAndAddedInOrder) {
    fu().setWritablePath("/data/app");
    EXPECT_EQ(fu().getWritablePath(), "/data/app/");
    // A path that already ends with a slash must not gain a second one.
    fu().setWritablePath("/data/app/");
    EXPECT_EQ(fu().getWritablePath(), "/data/app/");

    fu().setSearchPaths({"assets", "/abs/res/"});
    fu().addSearchPath("later");
    fu().addSearchPath("/writable/Resouce2");
    // The flag puts a path in front of all the others; without it the path goes to the end. So
    // "first" precedes "assets" although it was added last.
    fu().addSearchPath("first", true);
    EXPECT_EQ(fu().getSearchPaths(), (Names{"first/", "assets/", "/abs/res/", "later/", "/writable/Resouce2/"}));
}

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    put("packB/both.txt", "B");
    put("packB/only_b.txt", "B");
    EXPECT_EQ(fu().fullPathForFilename("only_b.txt"), dir("packB") + "/only_b.txt");
    EXPECT_EQ(fu().getStringFromFile("both.txt"), "B");

    // A file that appears in the earlier folder takes over at once, and goes again when removed.
    put("packA/both.txt", "A");
    EXPECT_EQ(fu().fullPathForFilename("both.txt"), dir("packA") + "/both.txt");
    EXPECT_EQ(fu().getStringFromFile("both.txt"), "A");
    // An absolute name is removed as given, even though it lies outside the writable folder.
    ASSERT_TRUE(fu().removeFile(dir("packA") + "/both.txt"));
    EXPECT_EQ(fu().getStringFromFile("both.txt"), "B");

    EXPECT_EQ(fu().fullPathForFilename("nowhere.txt"), "");
    EXPECT_FALSE(fu().isFileExist("nowhere.txt"));
}

TEST_F(FileUtilsTest, LaterAddedSearchPathComesAfterTheEarlierOnes) {
    fu().setSearchPaths({dir("packB")});
    fu().addSearchPath(dir("packA"));
    put("packA/f.txt", "A");
    put("packB/f.txt", "B");
    EXPECT_EQ(fu().getStringFromFile("f.txt"), "B");
    // packA is already in the list, behind packB. Adding it again at the front has to make it win.
    fu().addSearchPath(dir("packA"), true);
    EXPECT_EQ(fu().getStringFromFile("f.txt"), "A");
}

TEST_F(FileUtilsTest, FileWrittenUnderTheWritableFolderIsFoundThroughItsSearchPath) {
    // The folder does not exist yet when it is added, so lookups have to go to the disk each time
    // and not rely on what was there at this moment.
    fu().addSearchPath(dir("writable") + "/Resouce2");
    ASSERT_TRUE(fu().createDirectory("Resouce2"));
    EXPECT_FALSE(fu().isFileExist("new.plist"));
    ASSERT_TRUE(fu().writeStringToFile("x", "Resouce2/new.plist"));
    EXPECT_EQ(fu().fullPathForFilename("new.plist"), dir("writable") + "/Resouce2/new.plist");
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsGiven) {
    std::string outside = put("elsewhere/file.txt", "abs");
    EXPECT_EQ(fu().fullPathForFilename(outside), outside);
    EXPECT_TRUE(fu().isFileExist(outside));
    EXPECT_EQ(fu().getDataFromFile(outside), "abs");
    // A missing absolute path gives an empty string, the same answer as a relative name that no
    // search path holds.
    EXPECT_EQ(fu().fullPathForFilename(dir("elsewhere") + "/missing.txt"), "");
    // A directory is not a file.
    EXPECT_FALSE(fu().isFileExist(dir("elsewhere")));
    EXPECT_TRUE(fu().isDirectoryExist(dir("elsewhere")));
}

struct EscapeCase {
    const char* name;
    bool allowed;
};

TEST_F(FileUtilsTest, RelativeNamesMayNotClimbOutOfTheirFolder) {
    // A real file one level above the search paths: were it missing, the refusals below would also
    // pass for a name that was merely not found.
    put("secret.txt", "outside every search path");
    put("packA/sub/inside.txt", "in");
    put("packA/inside.txt", "in");
    // What counts is whether the path ever drops below its starting folder. "sub/../../secret.txt"
    // goes to depth 1, 0 and then -1 and is refused; "sub/../inside.txt" goes to 1 and back to 0
    // and is allowed. Doubled slashes and "." do not change the depth.
    const EscapeCase cases[] = {
        {"../secret.txt", false},
        {"sub/../../secret.txt", false},
        {"./../secret.txt", false},
        {"sub/../inside.txt", true},
        {"./sub//inside.txt", true},
        {"sub/./inside.txt", true},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        std::string full = fu().fullPathForFilename(c.name);
        EXPECT_EQ(!full.empty(), c.allowed) << full;
        // A refused name logs one line in all, not one for each of the two search paths.
        EXPECT_EQ(logs.lines.size(), c.allowed ? 0u : 1u);
    }
    LogCapture logs;
    EXPECT_EQ(fu().getDataFromFile("../secret.txt"), "");
    EXPECT_FALSE(fu().writeStringToFile("x", "../escaped.txt"));
    EXPECT_FALSE(fs::exists(_root / "escaped.txt"));
    EXPECT_FALSE(fu().removeFile("../secret.txt"));
    EXPECT_TRUE(fs::exists(_root / "secret.txt"));
    // Reading, writing and removing each refuse the name and log one line, which makes three.
    EXPECT_EQ(logs.lines.size(), 3u);
}

TEST_F(FileUtilsTest, DirectoriesResolveThroughSearchPathsWhenRelative) {
    // Placed in the second search path, so it is found only if the lookup goes on after packA has
    // missed.
    fs::create_directories(_root / "packB/CHARA_SHEETS/Zefina");
    EXPECT_TRUE(fu().isDirectoryExist("CHARA_SHEETS"));
    EXPECT_TRUE(fu().isDirectoryExist("CHARA_SHEETS/Zefina/"));
    EXPECT_FALSE(fu().isDirectoryExist("CHARA_SHEETS/Dare"));
    put("packA/plain.txt", "");
    // An existing file must not pass for a directory, whether it is named through a search path or
    // by its full path.
    EXPECT_FALSE(fu().isDirectoryExist("plain.txt"));
    EXPECT_FALSE(fu().isDirectoryExist(dir("packA") + "/plain.txt"));
}

TEST_F(FileUtilsTest, ListDirectoryGivesSortedDirectEntries) {
    put("writable/Auto/conv_a.plist", "1");
    put("writable/Auto/CaptureMap.plist", "2");
    put("writable/Auto/nested/deeper.plist", "3");
    // Entries are bare names, and the subfolder is listed but not entered, so deeper.plist is
    // absent. The order is by character code, which puts the capital C of CaptureMap before the
    // small c of conv_a.
    EXPECT_EQ(fu().listDirectory(dir("writable") + "/Auto"), (Names{"CaptureMap.plist", "conv_a.plist", "nested"}));

    put("packB/lists/b.plist", "");
    put("packB/lists/a.plist", "");
    EXPECT_EQ(fu().listDirectory("lists"), (Names{"a.plist", "b.plist"}));

    // A missing folder gives an empty list, as an empty folder would; the log line, one for each
    // call, tells them apart.
    LogCapture logs;
    EXPECT_TRUE(fu().listDirectory(dir("writable") + "/NoSuch").empty());
    EXPECT_TRUE(fu().listDirectory("no_such_folder").empty());
    EXPECT_EQ(logs.lines.size(), 2u);
}

struct ModeCase {
    unsigned mode;
};

TEST_F(FileUtilsTest, CreateDirectoryAppliesTheModeBitsNarrowedByTheUmask) {
    // The mask belongs to the whole process, so it is set to a known value here and put back after
    // the loop; otherwise the expected modes would depend on who runs the tests.
    mode_t oldMask = ::umask(022);  // a common umask that strips the group and other write bits
    struct Case {
        unsigned mode, expected;
    };
    // The result is the mode without the mask's bits: 0777 loses 022 and becomes 0755, while 0750
    // and 0700 hold none of those bits and stay as they are.
    for (Case c : {Case{0777u, 0755u}, Case{0750u, 0750u}, Case{0700u, 0700u}}) {
        SCOPED_TRACE(c.mode);
        // The number is printed in decimal, so mode 0777 gives "dir511", the name used again after
        // the loop.
        std::string name = "dir" + std::to_string(c.mode);
        ASSERT_TRUE(fu().createDirectory(name, c.mode));
        struct stat st;
        ASSERT_EQ(::stat((dir("writable") + "/" + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, c.expected);
    }
    ::umask(oldMask);

    // A directory that already exists counts as success, so callers need not check first.
    EXPECT_TRUE(fu().createDirectory(dir("writable") + "/dir511"));  // already there
    EXPECT_TRUE(fu().createDirectory("Config/"));
    EXPECT_TRUE(fs::is_directory(_root / "writable/Config"));

    LogCapture logs;
    put("writable/afile", "x");
    // A plain file of that name cannot serve as the directory, so this fails where an existing
    // directory would not.
    EXPECT_FALSE(fu().createDirectory("afile"));
    EXPECT_FALSE(fu().createDirectory("missing_parent/child"));  // one level only
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST_F(FileUtilsTest, RemoveFileRemovesOnlyFiles) {
    std::string f = put("writable/Auto/old.plist", "x");
    EXPECT_TRUE(fu().removeFile(f));
    EXPECT_FALSE(fs::exists(f));
    put("writable/rel.plist", "x");
    EXPECT_TRUE(fu().removeFile("rel.plist"));  // relative: under the writable folder
    EXPECT_FALSE(fs::exists(_root / "writable/rel.plist"));

    LogCapture logs;
    EXPECT_FALSE(fu().removeFile(f));
    // The folder is empty by now, so it is refused for being a directory and not for having
    // content.
    EXPECT_FALSE(fu().removeFile(dir("writable") + "/Auto"));
    EXPECT_TRUE(fs::is_directory(_root / "writable/Auto"));
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST_F(FileUtilsTest, DataReadsAreBinaryExactAndMissingFilesLogOnce) {
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. The bytes after it would be damaged by a text-mode read or a stop at zero.
    std::string bytes("\x00\x01\xff png\r\n\x00 end", 14);
    put("packA/raw.bin", bytes);
    EXPECT_EQ(fu().getDataFromFile("raw.bin"), bytes);

    // 3,145,745 bytes: large, and 17 past a round size, so a read done in blocks must also get a
    // short last piece right.
    std::string big(3 * 1024 * 1024 + 17, 'z');
    put("packA/big.bin", big);
    EXPECT_EQ(fu().getDataFromFile("big.bin"), big);

    LogCapture logs;
    EXPECT_EQ(fu().getDataFromFile("absent.png"), "");
    // ASSERT, since the next line reads the first entry.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("absent.png"), std::string::npos);
}

TEST_F(FileUtilsTest, WriteReplacesTheFileLeavesNoTemporaryAndReportsToTheHook) {
    Names hooked;
    fu().setWriteHook([&](const std::string& p) { hooked.push_back(p); });
    std::string target = dir("writable") + "/config.plist";
    ASSERT_TRUE(fu().writeStringToFile("first", target));
    // The 7 counts the zero byte in the middle; the whole text must arrive and fully replace the
    // earlier content.
    ASSERT_TRUE(fu().writeDataToFile(std::string("sec\0ond", 7), target));
    EXPECT_EQ(slurp(target), std::string("sec\0ond", 7));
    EXPECT_EQ(entries(dir("writable")), Names{"config.plist"});
    // The hook is given the final path on each write, never that of a temporary file.
    EXPECT_EQ(hooked, (Names{target, target}));

    // Written by a relative name, which lands in the writable folder, but read back by full path
    // because that folder is not among the search paths here.
    ASSERT_TRUE(fu().writeValueMapToFile(ValueMap{{"Map", Value(true)}}, "Config.plist"));
    EXPECT_EQ(fu().getValueMapFromFile(dir("writable") + "/Config.plist").at("Map"), Value(true));
    ASSERT_TRUE(fu().writeValueVectorToFile(ValueVector{Value("l")}, "lines.plist"));
    EXPECT_EQ(fu().getValueVectorFromFile(dir("writable") + "/lines.plist"), ValueVector{Value("l")});
    // Two writes by string and data and two by value map and vector: each reports once.
    EXPECT_EQ(hooked.size(), 4u);
}

TEST_F(FileUtilsTest, FailedWritesLeaveNoTemporaryAndDoNotReachTheHook) {
    int hookCalls = 0;
    fu().setWriteHook([&](const std::string&) { ++hookCalls; });
    fs::create_directory(_root / "writable/aDirectory");
    LogCapture logs;
    // Three ways to fail: the target is a directory, it is one named with a slash at the end, and
    // its parent folder is missing. Each logs one line and never reaches the hook.
    EXPECT_FALSE(fu().writeStringToFile("x", "aDirectory"));
    EXPECT_FALSE(fu().writeStringToFile("x", "aDirectory/"));
    EXPECT_FALSE(fu().writeStringToFile("x", "missing/file.plist"));
    EXPECT_EQ(logs.lines.size(), 3u);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(entries(dir("writable")), Names{"aDirectory"});
    // The directory itself is checked too, because a temporary made next to a name ending in a
    // slash would land inside it.
    EXPECT_TRUE(entries(dir("writable") + "/aDirectory").empty());
}

// The file-size limit makes the write itself fail half way, as a full disk would; the old content
// must survive and the partial temporary must go.
TEST_F(FileUtilsTest, WriteCutShortKeepsTheOldContent) {
    std::string target = dir("writable") + "/config.plist";
    ASSERT_TRUE(fu().writeStringToFile("old content", target));

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises this signal, which ends the process by default. When it is
    // ignored, the write returns an error instead, so this has to come before the limit is
    // lowered.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written;
    {
        LogCapture logs;
        // 64 KB against a limit of 4096 bytes, so the write starts well and fails part of the way
        // through.
        written = fu().writeStringToFile(std::string(64 * 1024, 'n'), target);
        EXPECT_EQ(logs.lines.size(), 1u);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(slurp(target), "old content");
    EXPECT_EQ(entries(dir("writable")), Names{"config.plist"});
}

}  // namespace
}  // namespace eng
