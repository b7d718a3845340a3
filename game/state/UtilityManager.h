#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/state/ColorManager.h"

// The voice of a character: which message sound plays while the character speaks.
enum Gender {
    MALE = 0,
    FEMALE = 1,
    NARRATION = 2,
};

// Portrait expressions (capitalised in command words, lower case in frame names). Scoped: words
// such as Attack or Fake are too common to stand alone in the game's namespace.
enum class ExpType { Basic, Happy, Angry, Sad, Scared, Surprised, Disgusted };

// Court poses of the side views.
enum class SideExpType { Plain, Attack, Damaged, Fake, Proud };

// The tables that turn character indexes and expression numbers into names, the voice of each
// character, and the builders of the coloured boxes and buttons most windows are made of.
// A node only so that it shares the managers' life cycle; it is never added to a scene.
class UtilityManager : public eng::Node {
  public:
    static UtilityManager* getInstance();

    // Empties the six name lists and fills them again: the "EN" and "JP" arrays of
    // "CharaNameList.plist", then the fixed expression names.
    bool init() override;

    // A name by index; an index outside its list logs and gives "".
    std::string getCharaNameEng(int index) const;
    std::string getCharaNameJap(int index) const;
    std::vector<std::string> getCharaNameVecEng() const { return _charaNameEng; }
    std::vector<std::string> getCharaNameVecJap() const { return _charaNameJap; }
    std::string getExpNameCap(int index) const;
    std::string getExpNameNonCap(int index) const;
    std::vector<std::string> getExpNameVecCap() const { return _expNameCap; }
    std::vector<std::string> getExpNameVecNonCap() const { return _expNameNonCap; }
    std::string getSideExpNameCap(int index) const;
    std::string getSideExpNameNonCap(int index) const;
    std::vector<std::string> getSideExpNameVecCap() const { return _sideExpNameCap; }
    std::vector<std::string> getSideExpNameVecNonCap() const { return _sideExpNameNonCap; }

    // FEMALE for 0-5 and 11, MALE for 6-10, NARRATION for everything else (12 is no one).
    Gender getGender(int charaIndex) const;

    // A box of the rectangle's size in the palette colour's RGB, at full opacity. The rectangle's
    // origin has no visible effect; placing the box is the caller's business.
    eng::RefPtr<eng::Sprite> createColoredSprite(const eng::Rect& rect, int colorIndex) const;
    // The same box as one picture whose upper half is lightened by white at opacity 32.
    eng::RefPtr<eng::Sprite> createCombinationColoredSprite(const eng::Rect& rect, int colorIndex) const;
    // Buttons without a callback: normal and pressed faces in the given colours, the disabled
    // face GRAY. Callers attach the callback and lay their own caption over the button.
    eng::RefPtr<eng::MenuItemSprite> createColoredMenuItem(const eng::Rect& rect, int normalColor,
                                                           int pressedColor) const;
    eng::RefPtr<eng::MenuItemSprite> createCombinationColoredMenuItem(const eng::Rect& rect, int normalColor,
                                                                      int pressedColor) const;

    // Opacity of the white band over the upper half of a two-tone box.
    static constexpr uint8_t kBandOpacity = 32;

  private:
    static UtilityManager* _utilityManager;

    std::vector<std::string> _charaNameEng;
    std::vector<std::string> _charaNameJap;
    std::vector<std::string> _expNameCap;
    std::vector<std::string> _expNameNonCap;
    std::vector<std::string> _sideExpNameCap;
    std::vector<std::string> _sideExpNameNonCap;
};
