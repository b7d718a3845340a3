#pragma once

#include <functional>
#include <string_view>

namespace eng {

// How much a log line matters to whoever runs the program.
enum class LogLevel {
    Detail,   // what the engine and the game are doing: for the game maker and the developer
    Problem,  // something that stops or spoils the game for a player (no sound, text not drawn)
};

// printf-style line to the platform log (stderr on the desktop). A trailing newline is added.
// log() writes a Detail line, logProblem() a Problem line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every line of every level also goes to the hook, when one is set (tests, the host's trace).
using LogHook = std::function<void(std::string_view line)>;
void setLogHook(LogHook hook);
// Whether lines are written to stderr at all (tests turn it off to keep their output short).
void setLogToStderr(bool on);
// Whether Detail lines are written to stderr too; off by default, when only Problem lines are.
void setLogVerbose(bool on);

}  // namespace eng
