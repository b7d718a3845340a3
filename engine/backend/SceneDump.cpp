/*
 * Writes the running scene to a file as indented JSON: dumpRunningScene fetches the scene from the
 * Director, dumpNode walks down the tree by calling itself, and nodeClassName names each node by
 * its run-time type. The ordered JSON type keeps keys as they were inserted, so the order of the
 * assignments is the order in the output.
 */
#include "engine/backend/SceneDump.h"

#include <cxxabi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace eng {

std::string nodeClassName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle hands back a malloc'd buffer, hence std::free as the deleter. When it fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.starts_with("eng::")) name.erase(0, 5);
    return name;
}

nlohmann::ordered_json dumpNode(const Node& node) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["class"] = nodeClassName(node);
    j["name"] = node.getName();
    if (node.getTag() == Node::kInvalidTag)
        j["tag"] = nullptr;
    else
        j["tag"] = node.getTag();
    j["z"] = node.getLocalZOrder();
    j["position"] = {node.getPositionX(), node.getPositionY()};
    j["size"] = {node.getContentSize().width, node.getContentSize().height};
    j["visible"] = node.isVisible();
    j["opacity"] = node.getOpacity();
    if (const auto* label = dynamic_cast<const Label*>(&node)) j["text"] = label->getString();
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) j["picture"] = sprite->getPictureName();
    const auto& children = node.getChildrenInDrawOrder();
    if (!children.empty()) {
        auto& list = j["children"] = nlohmann::ordered_json::array();
        for (const Node* c : children) list.push_back(dumpNode(*c));
    }
    return j;
}

bool dumpRunningScene(const std::string& path) {
    Scene* scene = Director::shared().getRunningScene();
    nlohmann::ordered_json j = scene ? dumpNode(*scene) : nlohmann::ordered_json::object();
    // The replace handler matters for names and label texts that are not valid UTF-8: by default
    // dump() throws on them.
    std::string text = j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        log("dump: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands before "&& ok" so that the file is closed even after a short write. Buffered
    // bytes may fail only at this point.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) log("dump: writing \"%s\" failed", path.c_str());
    return ok;
}

}  // namespace eng
