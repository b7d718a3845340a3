#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// How the host shows the game.
enum class HostMode {
    Auto,       // a window when a display is there, otherwise offscreen
    Window,     // never asked for on the command line; what Auto becomes with a display
    Offscreen,  // GL drawing without a window
    Headless,   // no window, no GL; game time runs as fast as the CPU allows
};

// The desktop host's command line.
struct HostOptions {
    std::vector<std::string> dataDirs;  // searched in this order; absolute, each ending with '/'
    std::string writableDir;            // absolute, ends with '/'
    HostMode mode = HostMode::Auto;
    std::string scriptFile;
    bool keepRunning = false;
    std::string traceFile;
    std::optional<double> seconds;
    std::optional<int> frames;  // quit after this many drawn (or, headless, run) frames
    bool demo = false;          // the engine demo instead of the game
    bool startupTimes = false;  // say on stderr how long start-up took (wall time)
    bool verbose = false;       // every log line on stderr, not only the problems
    bool help = false;
};

// What the command line falls back to when a flag is not given.
struct HostDefaults {
    std::vector<std::string> dataDirs;
    std::string writableDir;
};

// Parses argv[1..]. Flags take their value as the next argument or after '=' ("--data=DIR").
// On failure returns nullopt and puts one line saying what is wrong into `error`.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string_view>& args,
                                            const HostDefaults& defaults, std::string& error);

// The writable folder the desktop uses when none is given: $XDG_DATA_HOME, or ~/.local/share, with
// "/detective-zefina/" appended.
std::string defaultWritableDir();

// What the host says, after "no display found", when the game would run without an end and with
// nothing to see (no script, or one that keeps running, and no --seconds or --frames): that nothing
// is shown, how to stop it and how to look at the game. Empty for a run that ends by itself.
std::string noDisplayNotice(const HostOptions& options);

// The text of --help.
std::string hostUsage(const HostDefaults& defaults);

}  // namespace eng
