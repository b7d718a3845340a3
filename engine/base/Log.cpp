#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace eng {
namespace {
LogHook& hook() {
    static LogHook h;
    return h;
}
bool g_toStderr = true;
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
    if (g_toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (hook()) hook()(line);
}

void setLogHook(LogHook h) { hook() = std::move(h); }
void setLogToStderr(bool on) { g_toStderr = on; }

}  // namespace eng
