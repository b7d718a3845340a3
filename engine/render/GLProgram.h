#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// How a node's pixels are blended into what is below them: the source and destination factors,
// as the GL blend-function numbers (the backend passes them on unchanged).
struct BlendFunc {
    static constexpr uint32_t kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303,
                              kDstColor = 0x0306;
    uint32_t src = kOne;
    uint32_t dst = kOneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;

    // For pixels with premultiplied alpha (render targets) / straight alpha (picture files).
    static constexpr BlendFunc alphaPremultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
    static constexpr BlendFunc disabled() { return {kOne, kZero}; }
};

// A shader program as the game describes it: a vertex and a fragment source, the attribute
// locations they are bound to, and whether it was linked. The headless core records this; the
// backend compiles the sources on first use and keeps its handle in the backend slot.
//
// Every program gets the engine's three vertex attributes bound at creation: position to 0,
// colour to 1, texture coordinate to 2 (the names below). Binding them again is harmless.
class GLProgram : public Ref {
public:
    static constexpr int kVertexAttribPosition = 0;
    static constexpr int kVertexAttribColor = 1;
    static constexpr int kVertexAttribTexCoord = 2;
    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";

    // Reads both sources through FileUtils. A missing source is logged and recorded as empty; the
    // program is still made (the backend then draws with its default program), so that a
    // missing shader file never stops the game.
    static RefPtr<GLProgram> createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    // From source texts; `name` is what the program is known by in logs and dumps.
    static RefPtr<GLProgram> createWithSources(std::string vertexSource, std::string fragmentSource,
                                               std::string name);

    GLProgram();
    ~GLProgram() override;

    // Records (replaces) the location of an attribute name.
    void bindAttribLocation(std::string_view attributeName, int index);
    // Marks the program linked; false when a source is empty (nothing to link).
    bool link();
    // Marks that the standard uniforms are to be set before the next draw.
    void updateUniforms() { _uniformsUpdated = true; }

    // "gray.vsh+gray.fsh" for programs from files, the given name for programs from sources.
    const std::string& getName() const { return _name; }
    const std::string& getVertexFile() const { return _vertexFile; }
    const std::string& getFragmentFile() const { return _fragmentFile; }
    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }
    // Whether both sources were found (and so the backend can compile it).
    bool hasSources() const { return !_vertexSource.empty() && !_fragmentSource.empty(); }
    bool isLinked() const { return _linked; }
    bool areUniformsUpdated() const { return _uniformsUpdated; }
    const std::vector<std::pair<std::string, int>>& getAttributeLocations() const { return _attributes; }
    // The location bound to a name; -1 when none is.
    int getAttribLocation(std::string_view attributeName) const;

    // --- backend slot ---
    uint32_t getBackendHandle() const { return _handle; }
    void setBackendHandle(uint32_t handle) { _handle = handle; }
    // Called with the handle when a program that holds one is deleted; set once by the backend.
    using ReleaseHook = std::function<void(uint32_t handle)>;
    static void setReleaseHook(ReleaseHook hook);

private:
    std::string _name, _vertexFile, _fragmentFile, _vertexSource, _fragmentSource;
    std::vector<std::pair<std::string, int>> _attributes;
    bool _linked = false;
    bool _uniformsUpdated = false;
    uint32_t _handle = 0;
};

// Programs kept under names, so that one program can be shared by many nodes. Which names exist
// is the game's business; a node without a program is drawn with the backend's default one.
class GLProgramCache {
public:
    static GLProgramCache& shared();

    // Stores the program under `key`, replacing an earlier one of that key.
    void addGLProgram(GLProgram* program, std::string key);
    // The program under `key`; null when there is none.
    GLProgram* getGLProgram(std::string_view key) const;
    void removeGLProgram(std::string_view key);
    void removeAll();
    size_t size() const { return _programs.size(); }

private:
    GLProgramCache() = default;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, RefPtr<GLProgram>, Hash, std::equal_to<>> _programs;
};

}  // namespace eng
