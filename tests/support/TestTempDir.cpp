// Every test program keeps its temporary files under its own build folder. Test names are fixed,
// so two builds (or two presets) running their suites at once would otherwise share files in the
// system's temporary folder. Set before any test runs; the host processes the tests start inherit it.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

struct TestTempDir {
    TestTempDir() {
        const std::string dir = std::string(ZEFINA_BUILD_DIR) + "/test-tmp";
        ::mkdir(dir.c_str(), 0755);
        ::setenv("TEST_TMPDIR", dir.c_str(), 1);
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
} const testTempDir;

}  // namespace
