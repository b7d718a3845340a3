#include "engine/backend/sdl/NodePainters.h"

#include "engine/backend/sdl/GlRenderer.h"
#include "engine/render/GLProgram.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

Color4B displayed(const Node& n) { return Color4B(n.getDisplayedColor(), n.getDisplayedOpacity()); }

}  // namespace

bool NodePainters::init(GlRenderer& renderer, std::string& error) {
    _r = &renderer;
    return true;
}

void NodePainters::releaseGl() {}
void NodePainters::beginFrame() {}
void NodePainters::endFrame() {}
bool NodePainters::isGpuOnly(uint32_t) const { return false; }
void NodePainters::forgetTexture(uint32_t) {}
void NodePainters::drawStats(double, int, int) {}

void NodePainters::paint(Node& node, const Affine& world) {
    if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        Color4B c = displayed(*sprite);
        if (c.a == 0) return;
        uint32_t tex = _r->textureFor(sprite->getTexture());
        if (!tex) return;
        SpriteQuad q = sprite->getQuad();
        Vec2 pos[4];
        for (int i = 0; i < 4; ++i) pos[i] = world.apply(q.position[i]);
        _r->drawQuad(pos, q.texCoord, c, tex, sprite->getGLProgram(), sprite->getBlendFunc());
        return;
    }
    if (auto* layer = dynamic_cast<LayerColor*>(&node)) {
        Color4B c = displayed(*layer);
        if (c.a == 0) return;
        const Size& s = layer->getContentSize();
        _r->fillRect(world, Rect(0, 0, s.width, s.height), c);
        return;
    }
}

}  // namespace eng
