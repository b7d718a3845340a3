#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

// The card that slides in when the player obtains a person or an item: picture, reading, name,
// age, job, status and description of the item entry, in the colours of its info list. The layer
// is the screen's size and anchored at its centre; the card is drawn inside it.
class ObtainWindowLayer : public eng::Layer {
  public:
    static constexpr uint8_t kBoxOpacity = 196;

    static eng::RefPtr<ObtainWindowLayer> createObtainWindow(const eng::ValueMap& entry, int listType);
    bool init() override;
    // Lays the card out from a copy of the entry. A key the entry lacks shows as empty text and
    // is logged; an entry without a picture shows the picture box empty.
    void setupObtainWindow(const eng::ValueMap& entry, int listType);

    // Palette indexes of a list's colours; any type outside 0-3 gives rg_red_1 for both.
    static int getDefaultColor(int listType);
    static int getReverseColor(int listType);
};
