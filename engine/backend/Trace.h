#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

// Writes what happens in a run as JSON lines: {"t": game seconds, "ev": kind, ...fields}, one
// event a line, in the order they happen. Nothing in a line depends on the wall clock, so the
// same data, script and flags give the same file in headless mode.
class Trace {
  public:
    using Fields = nlohmann::ordered_json;

    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace();

    // False (and the reason in `error`) when the file cannot be created.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return _file != nullptr; }
    void close();

    // One line with the Director's game time. `fields` must be an object (or null for none).
    void event(std::string_view ev, const Fields& fields = nullptr);
    // One line with an explicit time (tests).
    void eventAt(double t, std::string_view ev, const Fields& fields);

    // Game time as written: rounded to the microsecond so the text stays short.
    static double roundTime(double t);

  private:
    std::FILE* _file = nullptr;
    std::string _line;
};

}  // namespace eng
