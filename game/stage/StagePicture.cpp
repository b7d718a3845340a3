/*
 * Finds the pixels for a picture name in memory before going to the file, and lays shader programs
 * over sprites. Both lookups ask the sprite-frame cache first, then the texture cache; one makes a
 * new sprite, the other changes a given sprite and reports the place that served it. A hit in the
 * texture cache is wrapped in a frame, so both caches end in the same sprite-frame call.
 */
#include "game/stage/StagePicture.h"

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/render/GLProgram.h"

namespace {

// The attribute locations are bound before link because OpenGL applies such bindings only when a
// program is linked. The uniforms follow the link, since their locations do not exist earlier.
void applyShader(eng::Sprite* sprite, const char* vertexFile, const char* fragmentFile) {
    if (!sprite) return;
    eng::RefPtr<eng::GLProgram> program = eng::GLProgram::createWithFilenames(vertexFile, fragmentFile);
    program->bindAttribLocation(eng::GLProgram::kAttributeNamePosition, eng::GLProgram::kVertexAttribPosition);
    program->bindAttribLocation(eng::GLProgram::kAttributeNameColor, eng::GLProgram::kVertexAttribColor);
    program->bindAttribLocation(eng::GLProgram::kAttributeNameTexCoord, eng::GLProgram::kVertexAttribTexCoord);
    program->link();
    program->updateUniforms();
    sprite->setGLProgram(program);
}

// The whole of a texture as a frame that carries the name the stage asked for.
eng::RefPtr<eng::SpriteFrame> wholeTextureFrame(eng::Texture2D* texture, const std::string& name) {
    // The rectangle starts at the origin and has the texture's content size, so nothing is
    // cropped.
    eng::RefPtr<eng::SpriteFrame> frame =
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(eng::Vec2(), texture->getContentSize()));
    frame->setName(name);
    return frame;
}

}  // namespace

eng::RefPtr<eng::Sprite> StagePicture::createFastSprite(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().getSpriteFrameByName(name)) {
        eng::log("FastSprite by SpriteFrameCache");
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    if (eng::Texture2D* texture = eng::TextureCache::shared().getTextureForKey(name)) {
        eng::log("FastSprite by TextureCache");
        return eng::Sprite::createWithSpriteFrame(wholeTextureFrame(texture, name));
    }
    eng::log("FastSprite by Normal Sprite");
    return eng::Sprite::create(name);
}

StagePicture::Source StagePicture::showFastPicture(eng::Sprite* sprite, const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().getSpriteFrameByName(name)) {
        sprite->setSpriteFrame(frame);
        return Source::SpriteFrameCache;
    }
    if (eng::Texture2D* texture = eng::TextureCache::shared().getTextureForKey(name)) {
        sprite->setSpriteFrame(wholeTextureFrame(texture, name));
        return Source::TextureCache;
    }
    // The last resort goes by file name, so no frame is built here.
    sprite->setTexture(name);
    return Source::File;
}

void StagePicture::applyGrayShader(eng::Sprite* sprite) { applyShader(sprite, "gray.vsh", "gray.fsh"); }

void StagePicture::applyInvertShader(eng::Sprite* sprite) { applyShader(sprite, "invert.vsh", "invert.fsh"); }
