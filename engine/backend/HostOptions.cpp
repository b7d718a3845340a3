/*
 * parseHostOptions() turns the argument list into HostOptions in one pass and stops at the first
 * bad argument with a message in error. A repeated option overrides its earlier value, except
 * --data, which collects folders. Whatever depends on several options, such as the clash of the
 * two windowless modes or the default data folders, waits until the loop is over, so that the
 * order of arguments does not matter there. The remaining functions choose the default writable
 * folder and build the texts shown to the user.
 */
#include "engine/backend/HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace eng {
namespace {

bool parseSeconds(std::string_view text, double& out) {
    // strtod needs a terminated string, which a view does not promise.
    std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // The whole text must be one number: "1.5" passes, while "1.5s" fails because end stops at the
    // 's'. Too large a number such as "1e999" sets errno; "inf" and "nan" parse without an error
    // and are caught by isfinite. On failure out is left untouched.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

// Folders are kept absolute and ending in '/': the engine appends names to them directly, and it
// reads a relative name as one to look for along the search paths.
std::string folder(std::string dir) {
    // An empty name stays empty, so it does not turn into the current folder, and back() below has
    // a character to read.
    if (dir.empty()) return dir;
    // With an error code absolute() reports failure instead of throwing; the name is then kept as
    // given and still gets its slash.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    // This works on the text alone, so the folder need not exist and links are not followed. From
    // /home/u, "../data" becomes "/home/data" and then "/home/data/".
    if (!ec) dir = p.lexically_normal().string();
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool parseCount(std::string_view text, int& out) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // Refuses "0" and "000"; leading zeros are otherwise fine, so "007" gives 7.
    if (v < 1) return false;
    out = v;
    return true;
}

// What each option that takes a value wants, as said when it is missing.
struct ValueKind {
    std::string_view flag, what;
};
constexpr ValueKind kValueKinds[] = {
    {"--data", "a folder"}, {"--writable", "a folder"},           {"--script", "a file"},
    {"--trace", "a file"},  {"--seconds", "a number of seconds"}, {"--frames", "a number of frames"},
};

std::string_view wanted(std::string_view flag) {
    for (const ValueKind& k : kValueKinds)
        if (k.flag == flag) return k.what;
    // Reached by a flag without a row in the table; a new option that takes a value needs a row to
    // get its own wording.
    return "a value";
}

}  // namespace

// The program name must not be in args, since it would be refused as an unknown argument. The text
// in error belongs to an empty result.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string_view>& args,
                                            const HostDefaults& defaults, std::string& error) {
    HostOptions o;
    bool dataGiven = false, headless = false, offscreen = false;
    o.writableDir = folder(defaults.writableDir);

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view flag = arg;
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            // The split is at the first '=', so "--data=a=b" gives the flag "--data" and the value
            // "a=b".
            if (size_t eq = arg.find('='); eq != std::string_view::npos) {
                flag = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        auto value = [&](std::string_view& out) {
            // The next argument is this option's value unless it is an option itself: a value left
            // out must not swallow the option after it ("--writable --headless"). A name that does
            // start with "--" can still be given as "--writable=--name" or "./--name".
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                // Moving i on keeps the loop from reading the value as an argument. In "--frames
                // 10 --demo" i goes from 0 to 1 here, and the loop continues with "--demo" at 2. A
                // single dash does not stop this: "--seconds -1" takes "-1", which parseSeconds()
                // then refuses.
                out = args[++i];
            } else {
                error = std::string(flag) + " needs " + std::string(wanted(flag));
                return false;
            }
            // Catches both "--data=" and an empty argument after the flag.
            if (out.empty()) {
                error = std::string(flag) + " needs " + std::string(wanted(flag)) + ", found an empty one";
                return false;
            }
            return true;
        };
        auto noValue = [&] {
            // An optional rather than an empty view, so that "--demo=" is refused while "--demo"
            // passes.
            if (!inlineValue) return true;
            error = std::string(flag) + " takes no value, found \"" + std::string(*inlineValue) + "\"";
            return false;
        };

        std::string_view v;
        if (flag == "--data") {
            if (!value(v)) return std::nullopt;
            // Only the first --data clears the list; later ones append, which keeps the search
            // order that was typed.
            if (!dataGiven) o.dataDirs.clear();
            dataGiven = true;
            o.dataDirs.push_back(folder(std::string(v)));
        } else if (flag == "--writable") {
            if (!value(v)) return std::nullopt;
            o.writableDir = folder(std::string(v));
        } else if (flag == "--headless") {
            if (!noValue()) return std::nullopt;
            // Only noted here, so that the clash with --offscreen is found in either order.
            headless = true;
        } else if (flag == "--offscreen") {
            if (!noValue()) return std::nullopt;
            offscreen = true;
        } else if (flag == "--script") {
            if (!value(v)) return std::nullopt;
            o.scriptFile = std::string(v);
        } else if (flag == "--keep-running") {
            if (!noValue()) return std::nullopt;
            o.keepRunning = true;
        } else if (flag == "--trace") {
            if (!value(v)) return std::nullopt;
            o.traceFile = std::string(v);
        } else if (flag == "--seconds") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!parseSeconds(v, s)) {
                error = "--seconds expects a number of seconds >= 0, found \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (flag == "--frames") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            if (!parseCount(v, n)) {
                error = "--frames expects a whole number of frames >= 1, found \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (flag == "--demo") {
            if (!noValue()) return std::nullopt;
            o.demo = true;
        } else if (flag == "--verbose") {
            if (!noValue()) return std::nullopt;
            o.verbose = true;
        } else if (flag == "--startup-times") {
            if (!noValue()) return std::nullopt;
            o.startupTimes = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on, so a bad argument after --help still makes the call fail.
            o.help = true;
        } else {
            // Shows arg rather than flag, so that the user sees the argument as typed, with any
            // "=value".
            error = "unknown argument \"" + std::string(arg) + "\" (see --help)";
            return std::nullopt;
        }
    }
    if (headless && offscreen) {
        error = "--headless and --offscreen exclude each other";
        return std::nullopt;
    }
    if (headless) o.mode = HostMode::Headless;
    if (offscreen) o.mode = HostMode::Offscreen;
    // The defaults are a replacement for missing --data options, not an addition to them.
    if (!dataGiven) {
        for (const auto& d : defaults.dataDirs) o.dataDirs.push_back(folder(d));
    }
    return o;
}

std::string defaultWritableDir() {
    std::string base;
    // A relative XDG_DATA_HOME is ignored and HOME is tried next; with HOME=/home/u the base is
    // /home/u/.local/share. If neither helps, the current folder is used.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = ".";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so a base of "/data//" is joined as "/data" with a single
    // slash.
    return base + "/detective-zefina/";
}

std::string noDisplayNotice(const HostOptions& o) {
    // A run ends by itself through a script without --keep-running, or through a limit in seconds
    // or frames; then there is nothing to say and the text is empty. The mode is not looked at, so
    // the caller must know that no window is shown.
    const bool ends = (!o.scriptFile.empty() && !o.keepRunning) || o.seconds || o.frames;
    if (ends) return {};
    return "zefina: nothing is shown; the game runs until it is stopped with Ctrl+C. To look at it:\n"
           "  every screen, from the source folder: cmake --build --preset default --target e2e_tests &&\n"
           "    ctest --preset default -R ScreenshotTour   (pictures in build/default/screenshot_tour/)\n"
           "  your own pictures: --script FILE with lines such as \"wait 3\" and \"screenshot title.png\"\n"
           "    (see --help)\n";
}

std::string hostUsage(const HostDefaults& defaults) {
    std::string dataDefault;
    // Each folder gets a line of its own, indented to line up with the option texts.
    for (const auto& d : defaults.dataDirs) dataDefault += "\n                      " + d;
    // Nothing ties this text to the parser: an option added or changed in parseHostOptions() must
    // be edited here by hand.
    return "Usage: zefina [options]\n"
           "\n"
           "Runs the game (or the engine demo when the game is not built in).\n"
           "\n"
           "Options:\n"
           "  --data DIR        packaged data folder; repeat it to search several, in order.\n"
           "                    Default: the demo pack:" +
           dataDefault +
           "\n"
           "  --writable DIR    the writable folder (saves, screenshots, downloads).\n"
           "                    Default: " +
           defaults.writableDir +
           "\n"
           "  --headless        no window and no GL; game time runs as fast as the CPU allows\n"
           "  --offscreen       draw with GL but show no window (screenshots work); the default\n"
           "                    when no display is available\n"
           "  --script FILE     scripted input, one command a line (see below)\n"
           "  --keep-running    go on when the script has ended instead of quitting\n"
           "  --trace FILE      write what happens as JSON lines {\"t\": game seconds, \"ev\": kind, ...}\n"
           "                    with kinds log, scene, music, sound, touch, write, capture, host\n"
           "  --seconds N       run N seconds of game time, then quit\n"
           "  --frames N        run N frames, then quit (with --seconds: whichever comes first);\n"
           "                    --frames 1 starts, draws the first frame and ends\n"
           "  --demo            run the engine demo instead of the game\n"
           "  --startup-times   say on stderr how long the start went, up to the first frame\n"
           "  --verbose         print every log line on stderr (by default only problems that\n"
           "                    stop or spoil the game are; --trace records every line)\n"
           "  --help            show this text\n"
           "\n"
           "Script commands (coordinates in design pixels of 1280 x 720, origin bottom-left;\n"
           "'#' starts a comment):\n"
           "  wait SECONDS      let SECONDS of game time pass (the clock also runs in the background)\n"
           "  tap X Y           touch down and up at X Y\n"
           "  down X Y | move X Y | up X Y\n"
           "                    one finger's touch phases\n"
           "  background        the application goes to the background\n"
           "  foreground        the application comes back\n"
           "  screenshot FILE   capture the next frame into a PNG (needs a renderer: not --headless)\n"
           "  dump FILE         write the running scene's node tree as JSON\n"
           "  quit              end now\n"
           "When the script ends the program quits, unless --keep-running, --seconds or --frames\n"
           "is given.\n"
           "\n"
           "Exit status: 0 on a normal end; 2 for a bad command line, a missing data folder or an\n"
           "unreadable script; 1 when the game could not start or a screenshot or dump failed.\n";
}

}  // namespace eng
