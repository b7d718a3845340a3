#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "tests/game/StateTestSupport.h"

namespace {

class AnswerRecorder : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override { answers.push_back(code); }
    std::vector<int> answers;
};

// "CaptureScreen" with a capture that writes a stand-in picture where it is told to, and the
// files and folders the game keeps at the top of the writable folder.
class CaptureScreenTest : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        makeSaveFolders();
        writeFile(_writable + "project.manifest", kManifest);
        std::filesystem::create_directory(_writable + "Resouce2");
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        SymbolProcessor::getInstance()->setDelegate(&recorder);
        eng::Director::shared().setCaptureHandler(
            [this](const std::string& path, eng::Director::CaptureDone done) {
                captured.push_back(path);
                std::ofstream(path, std::ios::binary) << "PNG";
                done(true, path);
            });
    }
    void TearDown() override {
        eng::Director::shared().setCaptureHandler(nullptr);
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        eng::setLogHook(nullptr);
        StateTest::TearDown();
    }

    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    size_t logsMentioning(const std::string& text) const {
        size_t n = 0;
        for (const std::string& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }

    static constexpr const char* kManifest = "{\"version\": \"1\"}";
    AnswerRecorder recorder;
    std::vector<std::string> captured;
    std::vector<std::string> logLines;
};

// A capture named after a file the game keeps (the installed manifest, the staging folder, the
// save folders, the package's folder) would put a picture in its place.
TEST_F(CaptureScreenTest, NameOfAFileTheGameKeepsIsRefused) {
    for (const char* name : {"project.manifest", "Project.Manifest", ".update~", "Auto", "config", "CONFIG",
                             "Resouce2", ".hidden.png", "Capture.png.download~"}) {
        SCOPED_TRACE(name);
        recorder.answers.clear();
        captured.clear();
        logLines.clear();
        SymbolProcessor::getInstance()->symbolCall("CaptureScreen", name);
        EXPECT_EQ(recorder.answers, std::vector<int>{ContinueTyping});
        EXPECT_TRUE(captured.empty());
        EXPECT_EQ(logsMentioning("which the game keeps for itself; no screenshot taken"), 1u);
    }
    EXPECT_EQ(readFile(_writable + "project.manifest"), kManifest);
    EXPECT_TRUE(std::filesystem::is_directory(_writable + "Auto"));
    EXPECT_TRUE(std::filesystem::is_directory(_writable + "Resouce2"));
    EXPECT_FALSE(exists(_writable + ".update~"));
    EXPECT_FALSE(exists(_writable + ".hidden.png"));
    EXPECT_FALSE(eng::FileUtils::shared().getValueMapFromFile(configPath()).empty());
}

// The names screenplays give their screenshots, with or without an extension, are written into
// the writable folder under that name and recorded under it.
TEST_F(CaptureScreenTest, ScreenshotNamesAreWrittenAndRecorded) {
    for (const char* name : {"CaptureLobby", "Capture_Annex.png", "project.manifest.png", "Config2"}) {
        SCOPED_TRACE(name);
        recorder.answers.clear();
        captured.clear();
        SymbolProcessor::getInstance()->symbolCall("CaptureScreen", name);
        EXPECT_EQ(recorder.answers, std::vector<int>{ContinueTyping});
        EXPECT_EQ(captured, std::vector<std::string>{_writable + name});
        EXPECT_EQ(readFile(_writable + name), "PNG");
    }
    EXPECT_EQ(DataManager::getInstance()->getCapturePath("CaptureLobby"), _writable + "CaptureLobby");
    EXPECT_EQ(readFile(_writable + "project.manifest"), kManifest);
}

}  // namespace
