#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// A framed square picture that pops up beside the dialogue: a 192 x 192 window (anchored at its
// centre) with a yellow frame, a lighter 160 x 160 mat and the picture on it.
class MentionWindow : public eng::Layer {
  public:
    static constexpr float kWindowSide = 192;
    static constexpr float kPictureSide = 160;

    // A square picture is scaled to 160 x 160; any other keeps its scale and shows only its
    // centred 160 x 160 part (all of a side shorter than that). Null for a null picture.
    static eng::RefPtr<MentionWindow> createMentionWindow(eng::Sprite* picture);
    bool initWithPicture(eng::Sprite* picture);

    eng::Sprite* getPicture() const { return picture; }

  private:
    eng::Sprite* picture = nullptr;
};
