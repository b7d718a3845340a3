#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// One step of a frame animation: the frame and how many delay units it stays.
struct AnimationFrame {
    RefPtr<SpriteFrame> spriteFrame;
    float delayUnits = 1;
};

// A list of sprite frames played in order: each stays its delay units times the delay per unit;
// the whole list plays `loops` times. With restoreOriginalFrame the sprite gets back, when the
// animation ends or is stopped, the picture it showed when the animation started; otherwise it
// keeps the last frame shown.
class Animation : public Ref {
public:
    static RefPtr<Animation> create();
    // Every frame one unit long. Loops below 1 play once (repeat forever with RepeatForever).
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit = 0, int loops = 1);

    // Null frames are skipped (logged).
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // The whole picture of a file (missing: logged, nothing added).
    void addSpriteFrameWithFile(const std::string& file);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);
    // A frame of the sprite-frame cache (missing: logged, nothing added).
    void addSpriteFrameWithName(const std::string& name);

    const std::vector<AnimationFrame>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float d) { _delayPerUnit = d; }
    int getLoops() const { return _loops; }
    void setLoops(int loops) { _loops = loops < 1 ? 1 : loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool on) { _restoreOriginalFrame = on; }
    float getTotalDelayUnits() const { return _totalUnits; }
    // Seconds for one pass through the frames.
    float getDuration() const { return _totalUnits * _delayPerUnit; }

    RefPtr<Animation> clone() const;

private:
    std::vector<AnimationFrame> _frames;
    float _delayPerUnit = 0;
    float _totalUnits = 0;
    int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace eng
