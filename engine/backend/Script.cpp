/*
 * Reads a host script line by line into a list of commands. Each line loses its comment and outer
 * blanks, its first word is looked up in kCommands, and the row found there decides how the
 * remaining words are checked and which field of the command they fill. The first bad line ends
 * the parse.
 */
#include "engine/backend/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace eng {
namespace {

using Kind = ScriptCommand::Kind;

// What each keyword takes after it.
enum class Args { None, Seconds, Point, File };

struct Row {
    const char* word;
    Kind kind;
    Args args;
};

// A new command needs a row here; the list of words in parseScript's error message is kept by hand
// and does not follow this table.
constexpr Row kCommands[] = {
    {"wait", Kind::Wait, Args::Seconds},
    {"tap", Kind::Tap, Args::Point},
    {"down", Kind::Down, Args::Point},
    {"move", Kind::Move, Args::Point},
    {"up", Kind::Up, Args::Point},
    {"background", Kind::Background, Args::None},
    {"foreground", Kind::Foreground, Args::None},
    {"screenshot", Kind::Screenshot, Args::File},
    {"dump", Kind::Dump, Args::File},
    {"quit", Kind::Quit, Args::None},
};

// '\r' counts as a blank, so lines ending in "\r\n" read like the others.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole text must be one finite number: "1.5x" fails because strtod stops at the x, "1e999"
// through errno, "inf" and "nan" through isfinite. Empty text needs its own test, as end then
// equals the end of the string. `out` is left alone on failure.
bool toNumber(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

const char* scriptKeyword(Kind kind) {
    for (const Row& r : kCommands)
        if (r.kind == kind) return r.word;
    return "?";
}

ScriptParseResult parseScript(std::string_view text, std::string_view fileName) {
    ScriptParseResult result;
    int lineNo = 0;
    size_t pos = 0;
    // With "quit\n" (5 characters) the second pass starts at pos 5 and sees an empty line, which
    // is skipped; pos then becomes 6 and the loop ends.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;

        std::string_view body = raw;
        // The cut comes before any splitting, so a file name cannot hold a '#': "dump a#b" writes
        // to "a".
        if (size_t hash = body.find('#'); hash != std::string_view::npos) body = body.substr(0, hash);
        body = trim(body);
        if (body.empty()) continue;

        // Drops the commands read so far, so that a failed parse never hands out half a script.
        auto fail = [&](const std::string& what) {
            result.error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what;
            result.commands.clear();
            return result;
        };

        auto w = words(body);
        const Row* row = nullptr;
        for (const Row& r : kCommands)
            if (w[0] == r.word) row = &r;
        if (!row)
            return fail(
                "expected a command (wait, tap, down, move, up, background, foreground, "
                "screenshot, dump, quit), found \"" +
                std::string(w[0]) + "\"");

        ScriptCommand cmd;
        cmd.kind = row->kind;
        cmd.line = lineNo;
        const std::string word = row->word;
        switch (row->args) {
            case Args::None:
                if (w.size() != 1)
                    return fail(word + " takes nothing after it, found \"" + std::string(w[1]) + "\"");
                break;
            case Args::Seconds:
                // The word count is tested first because w[1] exists only if it holds.
                if (w.size() != 2 || !toNumber(w[1], cmd.seconds) || cmd.seconds < 0)
                    return fail(word + " expects one number of seconds >= 0, found \"" +
                                std::string(trim(body.substr(w[0].size()))) + "\"");
                break;
            case Args::Point: {
                double x = 0, y = 0;
                if (w.size() != 3 || !toNumber(w[1], x) || !toNumber(w[2], y))
                    return fail(word + " expects two numbers X Y, found \"" +
                                std::string(trim(body.substr(w[0].size()))) + "\"");
                cmd.point = {static_cast<float>(x), static_cast<float>(y)};
                break;
            }
            case Args::File:
                // body is trimmed and so starts with w[0]; what follows keeps its inner blanks, so
                // "dump my scene.json" names "my scene.json".
                cmd.file = std::string(trim(body.substr(w[0].size())));
                if (cmd.file.empty()) return fail(word + " expects a file name, found nothing");
                break;
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace eng
