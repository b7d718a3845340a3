#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace eng {
namespace {
LogHook& hook() {
    static LogHook h;
    return h;
}
bool g_toStderr = true;
// Lines may come from worker threads (downloads); they go out whole and one at a time. Recursive,
// so that a hook may log.
std::recursive_mutex& logMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

void log(const char* format, ...) {
    char stackBuf[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    std::lock_guard lock(logMutex());
    if (g_toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (hook()) hook()(line);
}

void setLogHook(LogHook h) {
    std::lock_guard lock(logMutex());
    hook() = std::move(h);
}
void setLogToStderr(bool on) {
    std::lock_guard lock(logMutex());
    g_toStderr = on;
}

}  // namespace eng
