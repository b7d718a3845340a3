/*
 * Drives the download screen against a local folder that plays the server, reached through file
 * URLs. Some tests hand events straight to the screen and check the message, counter, button and
 * log; others publish a package, tap the button and tick the director until the updater's own
 * thread has delivered its results. A package must be published before the tap, and the screen
 * must be shown before any helper that reads it. The count of failed updates is static and
 * outlives a screen, so the fixture sets it back to zero before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "StateTestSupport.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/network/Md5.h"
#include "engine/network/ResourceUpdater.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/app/AppDelegate.h"
#include "game/screens/AndroidOnlySceneLayer.h"
#include "game/screens/TitleSceneLayer2.h"

namespace {

namespace fs = std::filesystem;
using Code = eng::UpdaterEvent::Code;
using Phase = eng::EventDispatcher::TouchPhase;

constexpr const char* kAskTap = "Please push the DOWNLOAD button.";
constexpr const char* kTryAgain = "Connection Failure.\nPlease try again.";
constexpr const char* kCompleted = "Download successfully completed!";

// Missing parent folders are created first. Binary mode keeps the bytes equal to those the
// manifest's checksum and size are taken from, and the temporary stream closes at the end of its
// statement, so the file is complete on return.
void writeFile(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// One entry of a manifest. The path is used both below the package URL and below the writable
// folder, and the body is the content the manifest promises, which a test may make differ from the
// file it really writes.
struct Asset {
    std::string path;
    std::string body;
    bool compressed = false;
};

// A manifest in the updater's format, with file URLs into `site` and no version file (the remote
// manifest itself is compared).
std::string manifestText(const std::string& version, const fs::path& site, const std::vector<Asset>& assets) {
    const std::string base = "file://" + site.string();
    // Text is joined without escaping, so versions and paths must not contain quotes or
    // backslashes.
    std::string text = "{\"version\": \"" + version + "\", \"remoteManifestUrl\": \"" + base +
                       "/project.manifest\", \"packageUrl\": \"" + base + "/pack\", \"assets\": {";
    for (size_t i = 0; i < assets.size(); ++i) {
        if (i) text += ", ";
        // The checksum and size are worked out from the body: "first" gives its MD5 and a size of
        // 5. The "compressed" key is written just for entries that are to be unpacked.
        text += "\"" + assets[i].path + "\": {\"md5\": \"" + eng::Md5::hexOf(assets[i].body) +
                "\", \"size\": " + std::to_string(assets[i].body.size()) +
                (assets[i].compressed ? ", \"compressed\": true}" : "}");
    }
    return text + "}}";
}

// The download screen running as the first scene, with a packaged manifest of version 1.0.0 in a
// folder of the test's own and a local "server" folder reached through file URLs.
class DownloadScreen : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // A static count left over from an earlier test would bring the third failure too soon.
        AndroidOnlySceneLayer::updateFailCount = 0;
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        root = fs::path(_writable) / "fixture";
        packaged = root / "app";
        site = root / "site";
        // The packaged folder comes first, so its res/project.manifest is found before anything of
        // the same name in the test data.
        eng::FileUtils::shared().setSearchPaths({packaged.string(), ZEFINA_TEST_DATA});
        // An empty package of version 1.0.0, which makes a published 1.0.1 the newer one.
        writeFile(packaged / "res/project.manifest", manifestText("1.0.0", site, {}));
        eng::Director::shared().setAnimationInterval(1.0 / 30);
    }
    void TearDown() override {
        // Cleared before the base class tears down, since the layer goes with its scene and this
        // pointer does not keep it alive.
        layer = nullptr;
        // The hook captures this fixture and must not outlast it.
        eng::setLogHook(nullptr);
        StateTest::TearDown();
    }

    // What the server folder publishes.
    void publish(const std::string& version, const std::vector<Asset>& assets, bool withBodies = true) {
        // Without bodies the manifest promises files that the server folder lacks, which is how a
        // missing file is staged.
        writeFile(site / "project.manifest", manifestText(version, site, assets));
        if (withBodies)
            for (const Asset& a : assets) writeFile(site / "pack" / a.path, a.body);
    }

    void showScreen() {
        eng::RefPtr<eng::Scene> scene = AndroidOnlySceneLayer::createAndroidOnlyScene();
        // The ASSERT macros leave the function with a plain return, so the helper has to return
        // void.
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        layer = dynamic_cast<AndroidOnlySceneLayer*>(scene->getChildren()[0].get());
        ASSERT_TRUE(layer);
        // From here on the director holds the scene and the scene holds the layer, which keeps the
        // plain pointer usable until another scene takes over.
        eng::Director::shared().runWithScene(scene);
    }

    void tapDownload() {
        const eng::Vec2 centre(640, 360);
        auto& events = eng::Director::shared().getEventDispatcher();
        // A press and a release at the same point, the button's centre, make one tap. It goes
        // through the normal touch dispatch, so a disabled button ignores it.
        events.dispatchTouch(Phase::Began, 0, centre);
        events.dispatchTouch(Phase::Ended, 0, centre);
    }

    // Ticks until `done` holds. The updater works on a thread of its own, so a tick may find
    // nothing delivered yet; the bound keeps a broken run from hanging the test.
    template <class Pred>
    bool tickUntil(Pred done) {
        for (int i = 0; i < 2000000; ++i) {
            if (done()) return true;
            eng::Director::shared().tick(1.0 / 30);
            std::this_thread::yield();
        }
        // The last tick of the loop may have been the one that made the condition true.
        return done();
    }
    bool titleIsRunning() const {
        eng::Scene* running = eng::Director::shared().getRunningScene();
        return running && running->getChildrenCount() == 1 &&
               dynamic_cast<TitleSceneLayer2*>(running->getChildren()[0].get());
    }
    // False before the first tap as well as during a run, so waiting on it cannot succeed before
    // an updater exists.
    bool runEnded() const { return layer->getAssetsManager() && !layer->getAssetsManager()->isWorking(); }

    // The button is a child of the menu, not of the layer, so the menu is found by its type first.
    // Null means that the layer has no menu.
    eng::MenuItem* button() const {
        for (const auto& child : layer->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child.get()))
                return menu->getChildByName<eng::MenuItem>("btnDL");
        return nullptr;
    }
    std::string message() const { return layer->getChildByName<eng::Label>("lblMessage")->getString(); }
    std::string counter() const { return layer->getChildByName<eng::Label>("lblCounter")->getString(); }
    // Compares whole lines; tests that know just the start of a line search the log themselves.
    bool logged(const std::string& line) const {
        for (const auto& l : logLines)
            if (l == line) return true;
        return false;
    }
    int countLogged(const std::string& line) const {
        int n = 0;
        for (const auto& l : logLines) n += l == line;
        return n;
    }

    eng::UpdaterEvent event(Code code, std::string assetId = {}, float percent = 0, std::string text = {}) {
        eng::UpdaterEvent e;
        e.code = code;
        e.assetId = std::move(assetId);
        e.percent = percent;
        // Both percentages get the same value, which is why the progress line in the log repeats
        // its number.
        e.percentByFile = percent;
        e.message = std::move(text);
        return e;
    }

    fs::path root, packaged, site;
    AndroidOnlySceneLayer* layer = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(DownloadScreen, WaitsForTheTapWithTheButtonMessageAndCounter) {
    showScreen();
    ASSERT_TRUE(button());
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(button()->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(button()->getContentSize(), eng::Size(640, 100));
    EXPECT_EQ(message(), kAskTap);
    EXPECT_EQ(counter(), "0 / 100");
    EXPECT_EQ(layer->getChildByName("lblMessage")->getPosition(), eng::Vec2(640, 540));
    EXPECT_EQ(layer->getChildByName("lblCounter")->getPosition(), eng::Vec2(640, 180));

    auto* item = dynamic_cast<eng::MenuItemSprite*>(button());
    // The cast is tested before the disabled image is asked for, so a button of another type fails
    // here and does not crash.
    ASSERT_TRUE(item && item->getDisabledImage());
    EXPECT_EQ(item->getNormalImage()->getColor(), (eng::Color3B{255, 146, 0}));
    EXPECT_EQ(item->getSelectedImage()->getColor(), (eng::Color3B{200, 96, 0}));
    EXPECT_EQ(item->getDisabledImage()->getColor(), (eng::Color3B{166, 166, 166}));
}

// Menu, caption, message and counter, in this order, all in the screen's own font; the caption is
// blue over the orange button, the two lines white.
TEST_F(DownloadScreen, LabelsComeInOrderInTheScreensOwnFontAndColours) {
    showScreen();
    const auto& children = layer->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_TRUE(dynamic_cast<eng::Menu*>(children[0].get()));
    EXPECT_EQ(children[0]->getPosition(), eng::Vec2(0, 0));
    struct Case {
        const char* text;
        const char* name;
        eng::Color4B color;
    };
    // The caption has no name, which the empty string stands for; the other two are found by their
    // names elsewhere in the fixture.
    const Case cases[] = {
        {"DOWNLOAD", "", eng::Color4B(11, 97, 164, 255)},
        {kAskTap, "lblMessage", eng::Color4B::WHITE},
        {"0 / 100", "lblCounter", eng::Color4B::WHITE},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        // Child 0 is the menu, so the labels begin at 1. Coming after the menu also puts the
        // caption on top of the button.
        auto* label = dynamic_cast<eng::Label*>(children[i + 1].get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getName(), c.name);
        EXPECT_EQ(label->getFontFile(), "fonts/arial.ttf");
        EXPECT_FLOAT_EQ(label->getFontSize(), 32);
        EXPECT_EQ(label->getTextColor(), c.color);
    }
    // The caption belongs to the layer and not to the button, so it has to be given the same
    // place. The two positions can be compared because the menu sits at the origin.
    EXPECT_EQ(children[1]->getPosition(), button()->getPosition());
}

// What each event writes to the log, in order (lines that end in the updater's state are matched
// up to the state).
TEST_F(DownloadScreen, EventsLogTheirLinesInOrder) {
    struct Case {
        Code code;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {Code::NEW_VERSION_FOUND, {"New version found.", "AM state:"}},
        {Code::UPDATE_FINISHED, {"Update finished(" + _writable + "). done", "AM state:"}},
        {Code::UPDATE_FAILED, {"Update failed(" + _writable + "). done", "retry"}},
        {Code::ERROR_UPDATING, {"Asset a.txt : done"}},
        {Code::ERROR_DECOMPRESS, {"done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Every case gets a fresh director and screen, as one event may count a failure or set the
        // application's end going, and the next case must not see that.
        eng::Director::shared().reset();
        // Keeps the failed update a first failure, which logs "retry" and not the line for the
        // maximum.
        AndroidOnlySceneLayer::updateFailCount = 0;
        showScreen();
        // Drops what showing the screen logged, so that index 0 is the event's first line.
        logLines.clear();
        layer->onAssetsManagerEvent(event(c.code, "a.txt", 0, "done"));
        // More lines may follow the listed ones; just the first ones and their order are fixed.
        ASSERT_GE(logLines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(logLines[i].rfind(c.lines[i], 0), 0u) << logLines[i];
    }
}

TEST_F(DownloadScreen, EventsSetTheMessageAndGiveTheButtonBack) {
    struct Case {
        Code code;
        const char* message;  // null: unchanged
        bool buttonBack;
        const char* logLine;
    };
    // A failed update is not among these, because its outcome depends on how many came before; it
    // has a test of its own.
    const Case cases[] = {
        {Code::ERROR_DOWNLOAD_MANIFEST, kTryAgain, true, "Fail to download manifest file."},
        {Code::ERROR_PARSE_MANIFEST, kTryAgain, true, "Fail to download manifest file, update skipped."},
        {Code::NEW_VERSION_FOUND, "Start downloading……", false, "New version found."},
        {Code::ERROR_UPDATING, kTryAgain, true, "Asset a.txt : gone"},
        {Code::ASSET_UPDATED, nullptr, false, nullptr},
    };
    showScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // A text the screen does not use, together with a disabled button, shows whether the event
        // touched either of them. This also lets one screen serve all the cases.
        layer->getChildByName<eng::Label>("lblMessage")->setString("before");
        button()->setEnabled(false);
        logLines.clear();
        layer->onAssetsManagerEvent(event(c.code, "a.txt", 0, "gone"));
        EXPECT_EQ(message(), c.message ? c.message : "before");
        EXPECT_EQ(button()->isEnabled(), c.buttonBack);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        }
        EXPECT_EQ(counter(), "0 / 100");
        // None of these events may lead away from the download screen.
        EXPECT_EQ(eng::Director::shared().getRunningScene()->getChildren()[0].get(), layer);
    }
}

TEST_F(DownloadScreen, ProgressOfAssetsMovesTheCounterButNotTheVersionFileOrManifest) {
    showScreen();
    layer->onAssetsManagerEvent(event(Code::UPDATE_PROGRESSION, "Resouce2/a.zip", 42.3f, "chunk"));
    // The counter rounds to the nearest whole number: 42.3 gives 42, and 99.6 further down gives
    // 100, where cutting off would give 99.
    EXPECT_EQ(counter(), "42 / 100");
    EXPECT_EQ(message(), "Now loading……");
    EXPECT_TRUE(logged("42.3 percent (42.3 percent each a file)"));
    EXPECT_TRUE(logged("UPDATE_PROGRESSION(Resouce2/a.zip: " + _writable + "): chunk"));

    for (const char* id : {eng::ResourceUpdater::VERSION_ID, eng::ResourceUpdater::MANIFEST_ID}) {
        // These two downloads are not part of the package. If they counted, the counter would jump
        // to 99 before the assets had begun.
        layer->onAssetsManagerEvent(event(Code::UPDATE_PROGRESSION, id, 99.0f));
        EXPECT_EQ(counter(), "42 / 100") << id;
    }
    layer->onAssetsManagerEvent(event(Code::UPDATE_PROGRESSION, "b.txt", 99.6f));
    EXPECT_EQ(counter(), "100 / 100");
}

TEST_F(DownloadScreen, FatalErrorsEndTheApplicationThreeSecondsLater) {
    struct Case {
        Code code;
        const char* message;
        const char* reason;
    };
    const Case cases[] = {
        {Code::ERROR_NO_LOCAL_MANIFEST, "Server Failure. Please contact to the auther.",
         "the resource download could not start (Server Failure): "},
        {Code::ERROR_DECOMPRESS, "Decompression Failure.\nPlease try again.",
         "the resource download failed (Decompression Failure): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The case before has ended the director, so the next one needs it reset.
        eng::Director::shared().reset();
        showScreen();
        // Disabled by hand, as it would be during a run, so that the check below can tell whether
        // the fatal error gives it back.
        button()->setEnabled(false);
        layer->onAssetsManagerEvent(event(c.code));
        EXPECT_EQ(message(), c.message);
        // 2.9 s is just short of the three seconds and another 0.2 s just past them; the 0.1 s on
        // either side leaves room for the length of a tick.
        eng::Director::shared().advance(2.9);
        EXPECT_FALSE(eng::Director::shared().isEnded());
        EXPECT_FALSE(button()->isEnabled());
        eng::Director::shared().advance(0.2);
        EXPECT_TRUE(eng::Director::shared().isEnded());
        EXPECT_EQ(message(), c.message);
        // The host exits with a failure status and this one line.
        EXPECT_EQ(eng::Director::shared().getFailure().find(c.reason), 0u)
            << eng::Director::shared().getFailure();
        // The message on the screen may have a line break, but the failure text must stay on one
        // line.
        EXPECT_EQ(eng::Director::shared().getFailure().find('\n'), std::string::npos);
    }
}

// A refused path and a checksum mismatch both ask to try again, as a broken transfer does, but
// the log says which it was; the counter keeps its one form throughout.
TEST_F(DownloadScreen, FailedFilesLogTheirTrueCause) {
    // One good file, one whose path climbs out of the target folder, and one whose content will
    // not match its checksum.
    publish("1.0.1",
            {{"Resouce2/a.txt", "first"}, {"../outside.txt", "refused"}, {"Resouce2/b.txt", "second"}});
    writeFile(site / "pack/Resouce2/b.txt", "SECOND");  // as long as the manifest says, not the same
    showScreen();
    tapDownload();
    // The end of a run is not enough, since a run that is to be retried ends too. The button comes
    // back after the last one.
    ASSERT_TRUE(tickUntil([&] { return runEnded() && button()->isEnabled(); }));
    EXPECT_EQ(message(), kTryAgain);
    int refused = 0, mismatch = 0;
    for (const std::string& l : logLines) {
        refused += l.rfind("Asset ../outside.txt : refused path: ", 0) == 0;
        mismatch += l.rfind("Asset Resouce2/b.txt : checksum mismatch: md5 of Resouce2/b.txt is ", 0) == 0;
    }
    EXPECT_EQ(refused, 3) << "the run and its two retries";
    EXPECT_EQ(mismatch, 3);
    // " / 100" has six characters, so finding it six from the end means the text ends with it,
    // whatever the number before it.
    EXPECT_EQ(counter().rfind(" / 100"), counter().size() - 6) << counter();
    // The good file passed its own checks, yet it is held back because others in the package
    // failed.
    EXPECT_FALSE(exists(_writable + "Resouce2/a.txt")) << "no part of the package is put in place";
}

TEST_F(DownloadScreen, ThirdUpdateFailureAsksToTryAgainAndStartsTheCountAfresh) {
    showScreen();
    button()->setEnabled(false);
    // The first two failures count up to 1 and 2 and are retried with the button still disabled;
    // the third reaches the limit.
    for (int failure = 1; failure <= 2; ++failure) {
        layer->onAssetsManagerEvent(event(Code::UPDATE_FAILED, "", 0, "x"));
        EXPECT_EQ(AndroidOnlySceneLayer::updateFailCount, failure);
        EXPECT_EQ(message(), kAskTap) << "a retry leaves the message alone";
        EXPECT_FALSE(button()->isEnabled());
    }
    EXPECT_EQ(countLogged("retry"), 2);
    layer->onAssetsManagerEvent(event(Code::UPDATE_FAILED, "", 0, "x"));
    EXPECT_TRUE(logged("Reach maximum fail count, exit update process"));
    // Back to zero, so the next tap again has two retries before it gives up.
    EXPECT_EQ(AndroidOnlySceneLayer::updateFailCount, 0);
    EXPECT_EQ(message(), kTryAgain);
    EXPECT_TRUE(button()->isEnabled());
    // Still two: the third failure gives up and does not log another retry.
    EXPECT_EQ(countLogged("retry"), 2);
    EXPECT_EQ(counter(), "0 / 100");
}

TEST_F(DownloadScreen, TapDownloadsThePackageAndHandsOverToTheTitle) {
    publish("1.0.1", {{"Resouce2/a.txt", "first"}, {"Resouce2/b.txt", "second file"}});
    showScreen();
    tapDownload();
    // Disabled by the tap itself, before any tick, so a second tap cannot slip in.
    EXPECT_FALSE(button()->isEnabled());
    ASSERT_TRUE(layer->getAssetsManager());
    // The title's scene replaces this one and would take the layer with it, leaving the plain
    // pointer dangling; this reference keeps the labels readable.
    eng::RefPtr<AndroidOnlySceneLayer> keep(layer);  // read after the screen has gone
    ASSERT_TRUE(tickUntil([&] { return titleIsRunning(); }));
    EXPECT_EQ(keep->getChildByName<eng::Label>("lblMessage")->getString(), kCompleted);
    EXPECT_EQ(keep->getChildByName<eng::Label>("lblCounter")->getString(), "100 / 100");
    EXPECT_TRUE(exists(_writable + "project.manifest"));
    EXPECT_TRUE(exists(_writable + "Resouce2/b.txt"));
    EXPECT_FALSE(eng::Director::shared().isInTransition()) << "the title comes without a transition";

    // The next launch's screen finds the package current and goes straight on.
    layer = nullptr;
    // With both references given up, the first screen can go when the director is reset, while the
    // files it stored stay for the second launch.
    keep = nullptr;
    eng::Director::shared().reset();
    logLines.clear();
    showScreen();
    keep = layer;
    tapDownload();
    ASSERT_TRUE(tickUntil([&] { return titleIsRunning(); }));
    EXPECT_TRUE(logged("Already Up To Date"));
    // Nothing was downloaded this time, so the completion message never appears and the counter
    // stays at its starting value.
    EXPECT_NE(keep->getChildByName<eng::Label>("lblMessage")->getString(), kCompleted);
    EXPECT_EQ(keep->getChildByName<eng::Label>("lblCounter")->getString(), "0 / 100");
}

TEST_F(DownloadScreen, StartUpShowsThisScreenUntilThePackageIsStored) {
    makeSaveFolders();
    // The fresh installation has to come first, because the manifest stored in the second round
    // stays on disk.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "package stored" : "fresh installation");
        eng::Director::shared().reset();
        if (stored) {
            // Even an empty JSON object will do here: the start-up goes on to the title without a
            // usable version in it.
            ASSERT_TRUE(eng::FileUtils::shared().writeStringToFile("{}", _writable + "project.manifest"));
        }
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        eng::Scene* first = eng::Director::shared().getRunningScene();
        ASSERT_TRUE(first && first->getChildrenCount() == 1);
        eng::Node* content = first->getChildren()[0].get();
        // Exactly one of the two screens may come up, so both casts are checked in both rounds.
        EXPECT_EQ(dynamic_cast<AndroidOnlySceneLayer*>(content) != nullptr, !stored);
        EXPECT_EQ(dynamic_cast<TitleSceneLayer2*>(content) != nullptr, stored);
    }
}

TEST_F(DownloadScreen, MissingFileRetriesTwiceThenANewTapCompletesTheDownload) {
    const std::vector<Asset> assets = {{"Resouce2/a.txt", "first"}, {"Resouce2/late.txt", "comes later"}};
    // The manifest lists both files, but just the first is written by hand below, so late.txt is
    // missing on the server.
    publish("1.0.1", assets, false);
    writeFile(site / "pack" / assets[0].path, assets[0].body);
    showScreen();
    tapDownload();
    eng::ResourceUpdater* first = layer->getAssetsManager();
    // Through the asset errors and both retries the button stays disabled, so it never looks
    // usable while a tap would be ignored; it comes back when the last run has ended.
    int enabledWhileWorking = 0;
    ASSERT_TRUE(tickUntil([&] {
        // Counted and not asserted, since an ASSERT cannot be used in a lambda that returns a
        // value. It is looked at before every tick, which would catch a button enabled between two
        // retries.
        if (layer->getAssetsManager()->isWorking()) enabledWhileWorking += button()->isEnabled();
        return runEnded() && button()->isEnabled();
    }));
    EXPECT_EQ(enabledWhileWorking, 0);
    EXPECT_EQ(countLogged("retry"), 2);
    EXPECT_TRUE(logged("Reach maximum fail count, exit update process"));
    EXPECT_EQ(message(), kTryAgain);
    // The start-up test shows that a stored manifest leads past this screen, so storing one now
    // would skip the unfinished download.
    EXPECT_FALSE(exists(_writable + "project.manifest")) << "no manifest while a file is missing";

    // The server now has the missing file, and the button is enabled again, so this tap is
    // accepted.
    writeFile(site / "pack" / assets[1].path, assets[1].body);
    tapDownload();
    EXPECT_NE(layer->getAssetsManager(), first) << "a tap after the run has ended starts a new updater";
    EXPECT_FALSE(button()->isEnabled());
    ASSERT_TRUE(tickUntil([&] { return titleIsRunning(); }));
    EXPECT_TRUE(exists(_writable + "Resouce2/late.txt"));
    EXPECT_TRUE(exists(_writable + "project.manifest"));
}

// An asset error arrives while the same run may still be downloading: the button stays disabled,
// and a tap all the same must not start a second updater on the same folder.
TEST_F(DownloadScreen, AssetErrorMidRunKeepsTheButtonDisabledAndATapDoesNothing) {
    publish("1.0.1", {{"Resouce2/a.txt", "first"}});
    showScreen();
    tapDownload();
    eng::ResourceUpdater* running = layer->getAssetsManager();
    ASSERT_TRUE(running && running->isWorking());
    // No tick has run, so the run cannot have ended: the error arrives mid-run.
    layer->onAssetsManagerEvent(event(Code::ERROR_UPDATING, "Resouce2/other.txt", 0, "gone"));
    EXPECT_FALSE(button()->isEnabled());
    button()->setEnabled(true);  // as if it were given back: the guard still holds
    tapDownload();
    // The same updater, still at work: the tap has neither replaced nor stopped it.
    EXPECT_EQ(layer->getAssetsManager(), running);
    EXPECT_TRUE(running->isWorking());

    // The error was handed in from outside, so the real run goes on and completes as usual.
    ASSERT_TRUE(tickUntil([&] { return titleIsRunning(); }));
    EXPECT_TRUE(exists(_writable + "Resouce2/a.txt"));
}

// An archive that cannot be unpacked also fails the run; the screen must not retry it and so
// replace the fatal message and give the button back while the application is ending.
TEST_F(DownloadScreen, ArchiveThatCannotBeUnpackedKeepsItsMessageUntilTheApplicationEnds) {
    // The checksum and size are taken from this very text, so the download passes and the failure
    // comes from the unpacking.
    publish("1.0.1", {{"Resouce2/a.txt", "first"}, {"Resouce2/p.zip", "not an archive", true}});
    showScreen();
    tapDownload();
    // Waits for the end of the run alone, because after a fatal error the button does not come
    // back.
    ASSERT_TRUE(tickUntil([&] { return runEnded(); }));
    EXPECT_EQ(message(), "Decompression Failure.\nPlease try again.");
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(countLogged("retry"), 0);
    // The failed run that follows the unpacking error is not counted as an update failure either.
    EXPECT_EQ(AndroidOnlySceneLayer::updateFailCount, 0);
    EXPECT_FALSE(exists(_writable + "project.manifest"));
    tapDownload();
    EXPECT_FALSE(layer->getAssetsManager()->isWorking()) << "no new run while ending";
    // Longer than the three seconds between the fatal error and the end of the application.
    eng::Director::shared().advance(3.1);
    EXPECT_TRUE(eng::Director::shared().isEnded());
}

}  // namespace
