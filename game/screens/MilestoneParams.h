#pragma once

#include <string>

// What a chapter card is: the title card that opens a chapter or the end card that closes one.
enum MilestoneKind { START = 1, END = 2 };

// The play scene that follows an end card. A numbering of its own: not that of
// IntermediateParams::sceneType.
enum MilestoneSceneType {
    MULTI = 0,  // adventure scene, HUD in Conversation mode
    EVENT = 1,  // adventure scene, HUD in Event mode
    COURT = 2,  // court scene
};

// Everything a chapter card needs, passed by value into the card and into each of its deferred
// steps. Every field starts set, so a record filled only in part still makes a title card into
// an adventure scene.
struct milestoneParams {
    // The episode number the screenplay gives; no card reads it.
    int episode = 0;
    // Every value other than END makes a title card.
    int kind = START;
    // Read by the end card only.
    int sceneType = MULTI;
    // The screenplay to start next, ".plist" included.
    std::string scpFileName;
    // Upper and lower text lines of the card.
    std::string title;
    std::string subtitle;
};
