#pragma once

#include <string>
#include <utility>

// What the intermediate scene hands over to the play scene it builds.
struct IntermediateParams {
    IntermediateParams() = default;
    IntermediateParams(int type, std::string fileName) : sceneType(type), scpFileName(std::move(fileName)) {}
    IntermediateParams(const IntermediateParams&) = default;
    IntermediateParams& operator=(const IntermediateParams&) = default;
    ~IntermediateParams() = default;

    // 0 adventure scene, 1 court scene, any other value the prologue scene. Every writer sets it;
    // it starts at 0 only so that an unfilled record is never read uninitialised.
    int sceneType = 0;
    // The screenplay file to start, ".plist" included.
    std::string scpFileName;
};
