#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// One line of a host script: scripted input for the desktop host and its tests.
struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Background, Foreground, Screenshot, Dump, Quit };
    Kind kind = Kind::Quit;
    double seconds = 0;  // wait
    Vec2 point;          // tap, down, move, up (design coordinates)
    std::string file;    // screenshot, dump
    int line = 0;        // 1-based line of the script it came from
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    // "FILE:LINE: what was expected, what was found" for the first bad line; empty when all read.
    std::string error;
    bool ok() const { return error.empty(); }
};

// One command a line; blank lines are skipped and '#' starts a comment that runs to the end of
// the line. Words are separated by blanks; a file name is the rest of the line.
ScriptParseResult parseScript(std::string_view text, std::string_view fileName);

// The command's keyword ("wait", "tap", ...).
const char* scriptKeyword(ScriptCommand::Kind kind);

}  // namespace eng
