#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace eng {
namespace {
LogHook& hook() {
    static LogHook h;
    return h;
}
bool g_toStderr = true;
bool g_verbose = false;
// Lines may come from worker threads (downloads); they go out whole and one at a time. Recursive,
// so that a hook may log.
std::recursive_mutex& logMutex() {
    static std::recursive_mutex m;
    return m;
}

__attribute__((format(printf, 2, 0))) void writeLine(LogLevel level, const char* format, va_list args) {
    char stackBuf[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    // A line that fits the stack buffer goes out from there: logging allocates nothing.
    std::string longLine;
    std::string_view line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line = std::string_view(stackBuf, static_cast<size_t>(n));
    } else {
        longLine.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(longLine.data(), longLine.size(), format, copy);
        longLine.resize(static_cast<size_t>(n));
        line = longLine;
    }
    va_end(copy);
    std::lock_guard lock(logMutex());
    if (g_toStderr && (g_verbose || level == LogLevel::Problem))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (hook()) hook()(line);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(LogLevel::Detail, format, args);
    va_end(args);
}

void logProblem(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(LogLevel::Problem, format, args);
    va_end(args);
}

void setLogHook(LogHook h) {
    std::lock_guard lock(logMutex());
    hook() = std::move(h);
}
void setLogToStderr(bool on) {
    std::lock_guard lock(logMutex());
    g_toStderr = on;
}
void setLogVerbose(bool on) {
    std::lock_guard lock(logMutex());
    g_verbose = on;
}

}  // namespace eng
