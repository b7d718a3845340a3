#pragma once

#include <functional>
#include <string_view>

namespace eng {

// printf-style line to the platform log (stderr on the desktop). A trailing newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every line also goes to the hook, when one is set (tests, the headless runner's trace).
using LogHook = std::function<void(std::string_view line)>;
void setLogHook(LogHook hook);
// Whether lines are also written to stderr (tests turn it off to keep their output short).
void setLogToStderr(bool on);

}  // namespace eng
