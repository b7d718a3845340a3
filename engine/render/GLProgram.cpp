/*
 * Keeps shader programs as plain data: source texts, attribute locations and a linked flag, with
 * no GL call made here. The create functions fill in the sources, link() only checks that both are
 * there, and the destructor passes a backend handle to the release hook. GLProgramCache holds
 * programs by key and shares them between users.
 */
#include "engine/render/GLProgram.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

// A function-local static, so the hook exists whenever it is first asked for, whatever the order
// of static initialisation.
GLProgram::ReleaseHook& releaseHook() {
    static GLProgram::ReleaseHook hook;
    return hook;
}

// Gives an empty string for a missing file and for an empty one; the log line tells them apart.
std::string readSource(const std::string& file, const char* kind) {
    std::string text;
    auto& fu = FileUtils::shared();
    const std::string path = fu.fullPathForFilename(file);
    if (path.empty() || !fu.getContentsOfFile(path, text)) {
        log("shader: expected a %s source \"%s\", found no such file", kind, file.c_str());
        return {};
    }
    if (text.empty()) log("shader: the %s source \"%s\" is empty", kind, file.c_str());
    return text;
}

}  // namespace

void GLProgram::setReleaseHook(ReleaseHook hook) { releaseHook() = std::move(hook); }

GLProgram::GLProgram() {
    _attributes.reserve(3);
    bindAttribLocation(kAttributeNamePosition, kVertexAttribPosition);
    bindAttribLocation(kAttributeNameColor, kVertexAttribColor);
    bindAttribLocation(kAttributeNameTexCoord, kVertexAttribTexCoord);
}

GLProgram::~GLProgram() {
    // Handle 0 means that the backend has stored nothing, so there is nothing to release.
    if (_handle && releaseHook()) releaseHook()(_handle);
}

RefPtr<GLProgram> GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    RefPtr<GLProgram> p(new GLProgram());
    p->_vertexFile = vertexFile;
    p->_fragmentFile = fragmentFile;
    p->_name = vertexFile + "+" + fragmentFile;
    p->_vertexSource = readSource(vertexFile, "vertex");
    p->_fragmentSource = readSource(fragmentFile, "fragment");
    return p;
}

RefPtr<GLProgram> GLProgram::createWithSources(std::string vertexSource, std::string fragmentSource,
                                               std::string name) {
    RefPtr<GLProgram> p(new GLProgram());
    p->_vertexSource = std::move(vertexSource);
    p->_fragmentSource = std::move(fragmentSource);
    p->_name = std::move(name);
    return p;
}

void GLProgram::bindAttribLocation(std::string_view attributeName, int index) {
    // A linear search is enough for a handful of names, and a replaced name keeps its place in the
    // list.
    for (auto& [name, location] : _attributes) {
        if (name == attributeName) {
            location = index;
            return;
        }
    }
    _attributes.emplace_back(std::string(attributeName), index);
}

int GLProgram::getAttribLocation(std::string_view attributeName) const {
    for (const auto& [name, location] : _attributes)
        if (name == attributeName) return location;
    return -1;
}

bool GLProgram::link() {
    if (!hasSources()) {
        log("shader: program \"%s\" has no sources to link; the default program is drawn instead",
            _name.c_str());
        // Clears the flag as well, so isLinked() always matches the last call.
        _linked = false;
        return false;
    }
    _linked = true;
    return true;
}

// --- cache ---

GLProgramCache& GLProgramCache::shared() {
    // Never deleted, so programs still cached at exit do not run their destructors, and with them
    // the release hook, during shutdown.
    static GLProgramCache* cache = new GLProgramCache();
    return *cache;
}

void GLProgramCache::addGLProgram(GLProgram* program, std::string key) {
    // Adding null removes the key instead of storing an empty reference.
    if (!program) {
        _programs.erase(key);
        return;
    }
    _programs.insert_or_assign(std::move(key), RefPtr<GLProgram>(program));
}

GLProgram* GLProgramCache::getGLProgram(std::string_view key) const {
    auto it = _programs.find(key);
    // The pointer is borrowed: a caller that keeps it beyond the cache entry needs its own
    // reference.
    return it == _programs.end() ? nullptr : it->second.get();
}

void GLProgramCache::removeGLProgram(std::string_view key) {
    auto it = _programs.find(key);
    if (it != _programs.end()) _programs.erase(it);
}

void GLProgramCache::removeAll() { _programs.clear(); }

}  // namespace eng
