#include "engine/network/Manifest.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

const char* typeName(const Json& j) {
    return j.type_name();
}

// Reads an optional string member; false (with the error) when it is there but not a string.
bool readString(const Json& obj, const char* key, std::string& out, std::string* error) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_string()) {
        if (error) *error = std::string("\"") + key + "\" should be a string, found " + typeName(*it);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool Manifest::parse(std::string_view text, std::string* error) {
    *this = Manifest();
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        if (error) *error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!root.is_object()) {
        if (error) *error = std::string("expected a JSON object, found ") + typeName(root);
        return false;
    }
    Manifest m;
    auto version = root.find("version");
    if (version == root.end() || !version->is_string() || version->get<std::string>().empty()) {
        if (error)
            *error = version == root.end() ? std::string("\"version\" is missing")
                                           : std::string("\"version\" should be a non-empty string, found ") +
                                                 (version->is_string() ? "\"\"" : typeName(*version));
        return false;
    }
    m._version = version->get<std::string>();
    if (!readString(root, "remoteVersionUrl", m._remoteVersionUrl, error) ||
        !readString(root, "remoteManifestUrl", m._remoteManifestUrl, error) ||
        !readString(root, "packageUrl", m._packageUrl, error))
        return false;

    if (auto assets = root.find("assets"); assets != root.end() && !assets->is_null()) {
        if (!assets->is_object()) {
            if (error) *error = std::string("\"assets\" should be an object, found ") + typeName(*assets);
            return false;
        }
        for (auto it = assets->begin(); it != assets->end(); ++it) {
            const Json& entry = it.value();
            const std::string where = "asset \"" + it.key() + "\"";
            if (!entry.is_object()) {
                if (error) *error = where + " should be an object, found " + typeName(entry);
                return false;
            }
            ManifestAsset a;
            a.path = it.key();
            auto md5 = entry.find("md5");
            if (md5 == entry.end() || !md5->is_string()) {
                if (error) *error = where + " needs an \"md5\" string";
                return false;
            }
            a.md5 = md5->get<std::string>();
            if (auto size = entry.find("size"); size != entry.end() && !size->is_null()) {
                if (!size->is_number_unsigned()) {
                    if (error)
                        *error = where + ": \"size\" should be a non-negative integer, found " + size->dump();
                    return false;
                }
                a.size = size->get<uint64_t>();
            }
            if (auto compressed = entry.find("compressed");
                compressed != entry.end() && !compressed->is_null()) {
                if (!compressed->is_boolean()) {
                    if (error)
                        *error =
                            where + ": \"compressed\" should be true or false, found " + compressed->dump();
                    return false;
                }
                a.compressed = compressed->get<bool>();
            }
            m._assets.push_back(std::move(a));
        }
    }

    if (auto paths = root.find("searchPaths"); paths != root.end() && !paths->is_null()) {
        if (!paths->is_array()) {
            if (error) *error = std::string("\"searchPaths\" should be an array, found ") + typeName(*paths);
            return false;
        }
        for (const Json& p : *paths) {
            if (!p.is_string()) {
                if (error) *error = "\"searchPaths\" should hold strings, found " + p.dump();
                return false;
            }
            m._searchPaths.push_back(p.get<std::string>());
        }
    }

    m._text.assign(text.begin(), text.end());
    m._loaded = true;
    *this = std::move(m);
    return true;
}

const ManifestAsset* Manifest::findAsset(std::string_view path) const {
    for (const auto& a : _assets)
        if (a.path == path) return &a;
    return nullptr;
}

std::string Manifest::urlForAsset(const ManifestAsset& asset) const {
    std::string url = _packageUrl;
    if (!url.empty() && url.back() != '/') url += '/';
    return url + asset.path;
}

std::vector<ManifestAsset> Manifest::assetsDifferingFrom(const Manifest& installed) const {
    std::vector<ManifestAsset> out;
    for (const auto& a : _assets) {
        const ManifestAsset* old = installed.findAsset(a.path);
        if (!old || !equalsIgnoringCase(old->md5, a.md5)) out.push_back(a);
    }
    return out;
}

int Manifest::compareVersions(std::string_view a, std::string_view b) {
    // Walks both strings part by part; a part's value is its leading digits.
    auto nextPart = [](std::string_view& s) -> uint64_t {
        uint64_t value = 0;
        size_t i = 0;
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
            value = std::min<uint64_t>(value * 10 + uint64_t(s[i] - '0'), UINT64_MAX / 20);
        const size_t dot = s.find('.', i);
        s = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
        return value;
    };
    while (!a.empty() || !b.empty()) {
        const uint64_t x = nextPart(a), y = nextPart(b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool Manifest::isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // "C:..." on a system with drives
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace eng
