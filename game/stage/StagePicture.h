#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

// How the stage turns a picture name into pixels, and the two shader programs it lays over them.
//
// The screenplay preloads most of its pictures (sheet frames, textures), so a name is looked up
// in what is already loaded before the file is read: first a frame of the sprite-frame cache,
// then a texture of the texture cache whose key is the name, and only then the file itself.
class StagePicture {
public:
    StagePicture() = delete;

    // Where a picture for a name was found.
    enum class Source { SpriteFrameCache, TextureCache, File };

    // A new picture node for the name. Logs which of the three places served it.
    static eng::RefPtr<eng::Sprite> createFastSprite(const std::string& name);
    // Makes an existing picture show the named picture, whole, from the same three places; its
    // position, name, shader and actions stay. A name found nowhere leaves the picture as it was.
    static Source showFastPicture(eng::Sprite* sprite, const std::string& name);

    // Grey-scale ("gray.vsh" / "gray.fsh") and colour-inversion ("invert.vsh" / "invert.fsh")
    // programs: a new program is built for every call, with position, colour and texture
    // coordinate bound to 0, 1 and 2. Nothing for a null picture.
    static void applyGrayShader(eng::Sprite* sprite);
    static void applyInvertShader(eng::Sprite* sprite);
};
