#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class ValueMap;

// The named frames of the loaded sprite sheets.
//
// A sheet is a property list: a "frames" dictionary of frame name to frame record, and an optional
// "metadata" dictionary with "format", "textureFileName" and "realTextureFileName". Records of
// formats 0 to 2 carry "frame", "offset", "rotated" (2), "sourceColorRect", "sourceSize" (format 0:
// "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"); format 3
// records carry "textureRect", "spriteOffset", "textureRotated", "spriteSourceSize", "spriteSize"
// and optionally "aliases". Each record is read by the keys it has.
//
// The texture of a sheet, unless the caller gives one, is the metadata's file name (the real name
// first), else the sheet's own name with ".png"; it is looked for in the sheet's folder.
//
// When two sheets name the same frame, the frame loaded first stays. Main thread only. Empties
// itself when the director purges cached data (before the texture cache).
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    // Loads a sheet's frames. A sheet already loaded is left as it is. A sheet that cannot be
    // read, or whose texture is missing, changes nothing (one log line).
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(std::string_view plist) const;

    // Stores one frame under a name, replacing a frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name; null when there is none.
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;

    void removeSpriteFrameByName(std::string_view name);
    // Removes the frames the sheet added and forgets that it was loaded.
    void removeSpriteFramesFromFile(std::string_view plist);
    // Removes the frames no one but the cache holds.
    void removeUnusedSpriteFrames();
    void removeAll();

    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache();
    void addSheet(const std::string& plist, Texture2D* texture, const std::string* textureFile);
    // Reads the frames of a sheet into `out`; false when the sheet cannot be used at all.
    bool readFrames(const std::string& plist, const ValueMap& frames, int format, Texture2D* texture,
                    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>& out) const;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, RefPtr<SpriteFrame>, Hash, std::equal_to<>> _frames;
    // Sheet name to the frame names it added.
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> _sheets;
};

}  // namespace eng
