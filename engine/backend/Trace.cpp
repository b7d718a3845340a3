/*
 * Writes events to a file as one JSON object a line, stamped with the Director's total time unless
 * eventAt is given another. Events are dropped while no file is open. The line buffer is shared
 * between calls without a lock, so calls must not overlap.
 */
#include "engine/backend/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/director/Director.h"

namespace eng {

Trace::~Trace() {
    close();
}

bool Trace::open(const std::string& path, std::string& error) {
    close();
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        error = "cannot write the trace file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void Trace::close() {
    if (_file) std::fclose(_file);
    _file = nullptr;
}

double Trace::roundTime(double t) {
    return std::round(t * 1e6) / 1e6;
}

void Trace::event(std::string_view ev, const Fields& fields) {
    eventAt(Director::shared().getTotalTime(), ev, fields);
}

// "t" and "ev" go in first to lead the line; a field with either name would replace its value.
void Trace::eventAt(double t, std::string_view ev, const Fields& fields) {
    if (!_file) return;
    Fields line = Fields::object();
    line["t"] = roundTime(t);
    line["ev"] = ev;
    if (fields.is_object())
        for (const auto& [k, v] : fields.items()) line[k] = v;
    // Log lines may carry bytes that are not UTF-8 (file names); replace them rather than throw.
    _line = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    _line += '\n';
    std::fwrite(_line.data(), 1, _line.size(), _file);
    // Flushed line by line, so that events already written survive a crash of the process.
    std::fflush(_file);
}

}  // namespace eng
