#include "engine/network/Manifest.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

namespace eng {

namespace {

// A plain JSON object keeps its keys sorted, so that building one is linear in its keys (an
// object that keeps the file's order searches its keys on every insert); the order of the assets,
// which is the download order, is taken down by a separate pass over the text that builds
// nothing.
using Json = nlohmann::json;

// The parser's events between two looks at the cancel flag.
constexpr unsigned kEventsPerCancelCheck = 4096;

// Takes down the keys of the top-level "assets" object in file order; stops the pass (false)
// once `cancel` is raised or at the first syntax error (the full parse then says what it is).
class AssetOrderPass : public nlohmann::json_sax<Json> {
  public:
    explicit AssetOrderPass(const std::atomic<bool>* cancel) : _cancel(cancel) {}

    std::vector<std::string> keys;
    bool cancelled = false;

    bool null() override { return event(); }
    bool boolean(bool) override { return event(); }
    bool number_integer(number_integer_t) override { return event(); }
    bool number_unsigned(number_unsigned_t) override { return event(); }
    bool number_float(number_float_t, const string_t&) override { return event(); }
    bool string(string_t&) override { return event(); }
    bool binary(binary_t&) override { return event(); }
    bool start_object(std::size_t) override {
        ++_depth;
        return event();
    }
    bool end_object() override {
        --_depth;
        return event();
    }
    bool start_array(std::size_t) override {
        ++_depth;
        return event();
    }
    bool end_array() override {
        --_depth;
        return event();
    }
    bool key(string_t& k) override {
        if (_depth == 1) {
            _inAssets = k == "assets";
            if (_inAssets) keys.clear();  // a repeated "assets" replaces the earlier one, as in the object
        } else if (_depth == 2 && _inAssets) {
            keys.push_back(k);
        }
        return event();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool event() {
        if (_cancel && ++_events % kEventsPerCancelCheck == 0 && _cancel->load()) {
            cancelled = true;
            return false;
        }
        return true;
    }

    const std::atomic<bool>* _cancel;
    int _depth = 0;
    bool _inAssets = false;
    unsigned _events = 0;
};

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

// Whether every part of a dotted version has leading digits that fit in 64 bits; else `why`.
bool versionNumbersFit(std::string_view version, std::string* why) {
    size_t start = 0;
    while (start <= version.size()) {
        size_t end = version.find('.', start);
        if (end == std::string_view::npos) end = version.size();
        uint64_t value = 0;
        for (size_t i = start; i < end && std::isdigit(static_cast<unsigned char>(version[i])); ++i) {
            const uint64_t digit = uint64_t(version[i] - '0');
            if (value > (UINT64_MAX - digit) / 10) {
                if (why)
                    *why = "\"version\" should hold numbers of at most 64 bits, found \"" + std::string(version) +
                           "\"";
                return false;
            }
            value = value * 10 + digit;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

bool Manifest::parse(std::string_view text, std::string* error, const std::atomic<bool>* cancel) {
    *this = Manifest();
    // First the pass that takes down the order (it can be cancelled), then the object itself.
    AssetOrderPass pass(cancel);
    Json::sax_parse(text.begin(), text.end(), &pass);
    if (pass.cancelled) {
        if (error) *error = "reading was cancelled";
        return false;
    }
    std::vector<std::string> assetOrder = std::move(pass.keys);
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
    if (!versionNumbersFit(m._version, error)) return false;
    if (!readString(root, "remoteVersionUrl", m._remoteVersionUrl, error) ||
        !readString(root, "remoteManifestUrl", m._remoteManifestUrl, error) ||
        !readString(root, "packageUrl", m._packageUrl, error))
        return false;

    if (auto assets = root.find("assets"); assets != root.end() && !assets->is_null()) {
        if (!assets->is_object()) {
            if (error) *error = std::string("\"assets\" should be an object, found ") + typeName(*assets);
            return false;
        }
        // A key given twice keeps its first place and its last value, as the object holds it.
        if (assetOrder.size() != assets->size()) {
            std::unordered_set<std::string> seen;
            std::vector<std::string> unique;
            for (std::string& key : assetOrder)
                if (seen.insert(key).second) unique.push_back(std::move(key));
            assetOrder = std::move(unique);
        }
        if (assetOrder.size() != assets->size()) {
            if (error) *error = "the keys of \"assets\" could not be read in order";
            return false;
        }
        m._assets.reserve(assetOrder.size());
        for (std::string& key : assetOrder) {
            if (cancel && cancel->load()) {
                if (error) *error = "reading was cancelled";
                return false;
            }
            auto found = assets->find(key);
            if (found == assets->end()) {
                if (error) *error = "the keys of \"assets\" could not be read in order";
                return false;
            }
            const Json& entry = *found;
            const std::string where = "asset \"" + key + "\"";
            if (!entry.is_object()) {
                if (error) *error = where + " should be an object, found " + typeName(entry);
                return false;
            }
            ManifestAsset a;
            a.path = std::move(key);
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
    // By a table of the installed paths, so that two large manifests compare in linear time.
    std::unordered_map<std::string_view, const ManifestAsset*> old;
    old.reserve(installed._assets.size());
    for (const auto& a : installed._assets) old.emplace(a.path, &a);
    std::vector<ManifestAsset> out;
    for (const auto& a : _assets) {
        auto it = old.find(a.path);
        if (it == old.end() || !equalsIgnoringCase(it->second->md5, a.md5)) out.push_back(a);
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
