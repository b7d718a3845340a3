#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Node;

// The node tree as JSON, for scripted runs and tests: for every node its class, name, tag (null
// when it has none), local z, position, content size, visibility, opacity, and for labels their
// text and for sprites the picture they show; children in drawing order.
nlohmann::ordered_json dumpNode(const Node& node);

// The dynamic class of a node, demangled, without the engine's namespace ("Sprite", "TitleScene").
std::string nodeClassName(const Node& node);

// Writes dumpNode of the running scene (an empty object without one) to path; false, with a log
// line, when the file cannot be written.
bool dumpRunningScene(const std::string& path);

}  // namespace eng
