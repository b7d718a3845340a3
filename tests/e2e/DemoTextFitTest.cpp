// The demo's story text against the boxes it is typed into: every typed string of the pack, laid
// out by the game's own labels in the font the game draws them in, fits the message box, and the
// backlog box that shows it again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/text/FontFace.h"
#include "game/hud/BackLogLayer.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/TextEngine.h"
#ifdef ZEFINA_HAS_TEXT_PAINTER
#include "engine/backend/sdl/TextPainter.h"
#endif

namespace fs = std::filesystem;

namespace {

const std::string kDemo = ZEFINA_DEMO_DATA;

// A string the typewriter types: where it stands, what it shows, and the "TextSize" word in force
// when its line ends (empty: the message box as the HUD builds it).
struct TypedString {
    std::string where;
    std::string text;
    std::string sizeWord;
};

// The text a screenplay line shows: everything outside its commands.
std::string shownText(const std::string& line) {
    std::string out;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == '<') {
            const size_t close = line.find('>', at);
            at = close == std::string::npos ? line.size() : close + 1;
        } else {
            out += line[at++];
        }
    }
    return out;
}

// The commands of a line, as "word|order".
std::vector<std::string> commandsOf(const std::string& line) {
    std::vector<std::string> out;
    for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1)) {
        const size_t close = line.find('>', at);
        if (close == std::string::npos) break;
        out.push_back(line.substr(at + 1, close - at - 1));
    }
    return out;
}

// Every list of screenplay lines in a property list: an array of strings one of which holds a
// command (the pack's other arrays of strings, names and file lists, hold none). "TextSize" carries
// on from line to line of a list, as it does in the HUD.
void collectTyped(const eng::Value& value, const std::string& where, std::vector<TypedString>& out) {
    const eng::ValueVector& array = value.asValueVector();
    bool lines = !array.empty();
    bool commands = false;
    for (const eng::Value& v : array) {
        lines = lines && v.isString();
        commands = commands || (v.isString() && v.stringView().find('<') != std::string_view::npos);
    }
    if (lines && commands) {
        std::string size;
        for (size_t n = 0; n < array.size(); ++n) {
            const std::string line = array[n].asString();
            for (const std::string& command : commandsOf(line))
                if (command.rfind("TextSize|", 0) == 0) size = command.substr(9);
            const std::string text = shownText(line);
            if (!text.empty()) out.push_back({where + " line " + std::to_string(n), text, size});
        }
        return;
    }
    for (size_t i = 0; i < array.size(); ++i) collectTyped(array[i], where + "/" + std::to_string(i), out);
    for (const auto& [key, v] : value.asValueMap()) collectTyped(v, where + "/" + key, out);
}

class DemoText : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::shared().reset();
        eng::FileUtils::shared().setSearchPaths({kDemo + "/", kDemo + "/package/"});
        eng::setLogToStderr(false);
#ifdef ZEFINA_HAS_TEXT_PAINTER
        // The pack names fonts it leaves to the installed ones: text is measured in the font that
        // stands in for them when the game draws it.
        eng::FontFace::setStandInResolver(
            [this](const std::string& name, int* faceIndex) { return painter.fallbackFor(name, faceIndex); });
#endif
    }
    void TearDown() override {
        eng::FontFace::setStandInResolver(nullptr);
        eng::Director::shared().reset();
        eng::setLogToStderr(true);
    }

    static std::vector<TypedString> typedStrings() {
        auto& files = eng::FileUtils::shared();
        std::vector<TypedString> out;
        for (const std::string& folder : {kDemo, kDemo + "/package"})
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() != ".plist") continue;
                const std::string name = entry.path().filename().string();
                const std::string path = entry.path().string();
                collectTyped(eng::Value(files.getValueVectorFromFile(path)), name, out);
                collectTyped(eng::Value(files.getValueMapFromFile(path)), name, out);
            }
        return out;
    }

#ifdef ZEFINA_HAS_TEXT_PAINTER
    eng::TextPainter painter;
#endif
};

TEST_F(DemoText, EveryTypedStringFitsTheMessageBoxAndTheBacklogBox) {
    const std::vector<TypedString> typed = typedStrings();
    ASSERT_GT(typed.size(), 200u) << "the screenplays, topics, judgements, reactions and areas of the pack";
    for (const TypedString& s : typed) {
        // The message label as the HUD builds it, at the size the line's "TextSize" sets.
        eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(1);
        ASSERT_NE(hud, nullptr);
        if (!s.sizeWord.empty()) hud->changeFontSize(s.sizeWord);
        eng::Label* label = hud->getLabel();
        ASSERT_NE(label, nullptr);
        label->setString(s.text);
        EXPECT_FALSE(label->overflowsBox())
            << s.where << " needs " << label->getStringNumLines() << " lines, the message box holds "
            << label->getLinesInBox() << (s.sizeWord.empty() ? "" : " at TextSize " + s.sizeWord) << ": "
            << s.text;
    }
    // The backlog shows the lines again, twenty at a time, in boxes of its own.
    for (size_t first = 0; first < typed.size(); first += 20) {
        std::vector<std::string> lines;
        for (size_t i = first; i < typed.size() && i < first + 20; ++i) lines.push_back(typed[i].text);
        eng::RefPtr<BackLogLayer> backlog = BackLogLayer::createBackLogLayer(lines);
        ASSERT_NE(backlog, nullptr);
        size_t checked = 0;
        for (const auto& child : backlog->getScrollView()->getContainer()->getChildren()) {
            auto* label = dynamic_cast<eng::Label*>(child.get());
            if (!label) continue;
            EXPECT_FALSE(label->overflowsBox())
                << typed[first + checked].where << " needs " << label->getStringNumLines()
                << " lines in the backlog, its box holds " << label->getLinesInBox() << ": "
                << label->getString();
            ++checked;
        }
        EXPECT_EQ(checked, lines.size());
    }
    TextEngine::getInstance()->resetTextEngine();
}

}  // namespace
