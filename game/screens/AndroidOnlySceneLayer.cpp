/*
 * Shows a download screen and carries a resource download from the tap on its button to the title
 * scene or to the end of the application. The tap makes a ResourceUpdater with a listener, and
 * each event that listener delivers is looked up in kEventTable, whose row gives the text to show
 * and the handler to run. Handlers may give the button back, retry failed assets, move on to the
 * title or ask for a fatal end. Once _ending is set, taps and updater events are ignored while the
 * delayed quit runs.
 */
#include "game/screens/AndroidOnlySceneLayer.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/screens/TitleSceneLayer2.h"

// Counts UPDATE_FAILED events. It is static, so it belongs to the class and not to one screen;
// onUpdateFailed sets it back to zero when the limit is reached.
int AndroidOnlySceneLayer::updateFailCount = 0;

namespace {

using Code = eng::UpdaterEvent::Code;

// Size of the DOWNLOAD button.
constexpr float kButtonWidth = 640;
constexpr float kButtonHeight = 100;

constexpr eng::Color3B kButtonNormal{255, 146, 0};
constexpr eng::Color3B kButtonPressed{200, 96, 0};
// Colour of the box shown while the button is disabled, that is, from an accepted tap until
// enableButton.
constexpr eng::Color3B kButtonDisabled{166, 166, 166};
constexpr eng::Color3B kCaptionColor{11, 97, 164};

constexpr const char* kMsgAskTap = "Please push the DOWNLOAD button.";
constexpr const char* kMsgServerFailure = "Server Failure. Please contact to the auther.";
constexpr const char* kMsgConnectionFailure = "Connection Failure.\nPlease try again.";
constexpr const char* kMsgStart = "Start downloading……";
constexpr const char* kMsgLoading = "Now loading……";
constexpr const char* kMsgCompleted = "Download successfully completed!";
constexpr const char* kMsgDecompression = "Decompression Failure.\nPlease try again.";

// What one event does to the screen. The handler gets the event, the writable folder (for the
// log lines) and the three nodes the screen shows.
struct EventContext {
    // Both references point at objects that live only for the call of onAssetsManagerEvent, so a
    // handler must not keep the context for later.
    const eng::UpdaterEvent& event;
    const std::string& writable;
    // The three node pointers come from lookups made for this event and may be null, so handlers
    // test them before use.
    eng::Label* counter;
    eng::Label* message;
    eng::MenuItem* button;
};

using EventHandler = void (*)(AndroidOnlySceneLayer& layer, const EventContext& c);

// The updater's state for the log; -1 when the layer has none (an event from elsewhere).
int stateOf(const AndroidOnlySceneLayer& layer) {
    const eng::ResourceUpdater* updater = layer.getAssetsManager();
    return updater ? static_cast<int>(updater->getState()) : -1;
}

// Undoes the disabling done in onDownloadButton, so that the user can start another run.
void enableButton(const EventContext& c) {
    if (c.button) c.button->setEnabled(true);
}

// The button is not given back here: the application ends after the delay, and the event's message
// becomes part of the reported reason.
void onNoLocalManifest(AndroidOnlySceneLayer& layer, const EventContext& c) {
    eng::log("No local manifest file found, skip assets update.");
    layer.endAppAfterFatalReport("the resource download could not start (Server Failure): " +
                                 c.event.message);
}

void onManifestDownloadFailed(AndroidOnlySceneLayer&, const EventContext& c) {
    eng::log("Fail to download manifest file.");
    enableButton(c);
}

void onManifestParseFailed(AndroidOnlySceneLayer&, const EventContext& c) {
    eng::log("Fail to download manifest file, update skipped.");
    enableButton(c);
}

void onNewVersionFound(AndroidOnlySceneLayer& layer, const EventContext&) {
    eng::log("AM state:%d", stateOf(layer));
}

// With nothing to fetch there is no text to show, so the table row has no message and the title
// follows at once.
void onAlreadyUpToDate(AndroidOnlySceneLayer& layer, const EventContext&) {
    eng::log("Already Up To Date");
    layer.finishAssetsManager();
}

void onProgress(AndroidOnlySceneLayer&, const EventContext& c) {
    const eng::UpdaterEvent& e = c.event;
    if (!e.message.empty())
        eng::log("UPDATE_PROGRESSION(%s: %s): %s", e.assetId.c_str(), c.writable.c_str(), e.message.c_str());
    // The version file and the manifest move only the message, never the counter.
    if (e.assetId == eng::ResourceUpdater::VERSION_ID || e.assetId == eng::ResourceUpdater::MANIFEST_ID)
        return;
    eng::log("%.1f percent (%.1f percent each a file)", static_cast<double>(e.percent),
             static_cast<double>(e.percentByFile));
    // The same form as the counter's first text, "0 / 100".
    char text[32];
    // Rounds to a whole number, so 41.7 shows as "42 / 100" and 99.6 already shows as "100 / 100".
    // snprintf cuts the text at the buffer's size instead of writing past it.
    std::snprintf(text, sizeof text, "%.0f / 100", static_cast<double>(e.percent));
    if (c.counter) c.counter->setString(text);
}

// Does nothing on purpose: the row must exist, or the dispatcher would log this event as
// unexpected, and it needs a handler that can be called.
void onAssetUpdated(AndroidOnlySceneLayer&, const EventContext&) {}

void onAssetError(AndroidOnlySceneLayer& layer, const EventContext& c) {
    eng::log("Asset %s : %s", c.event.assetId.c_str(), c.event.message.c_str());
    // The run goes on after an asset error and a tap could not start another one: the button is
    // given back only once the run has ended (at its failure, after the retries).
    const eng::ResourceUpdater* updater = layer.getAssetsManager();
    // Without an updater there is no run to wait for, so the button is given back in that case
    // too.
    if (!updater || !updater->isWorking()) enableButton(c);
}

void onUpdateFinished(AndroidOnlySceneLayer& layer, const EventContext& c) {
    eng::log("Update finished(%s). %s", c.writable.c_str(), c.event.message.c_str());
    eng::log("AM state:%d", stateOf(layer));
    layer.finishAssetsManager();
}

void onUpdateFailed(AndroidOnlySceneLayer& layer, const EventContext& c) {
    eng::log("Update failed(%s). %s", c.writable.c_str(), c.event.message.c_str());
    // Counted before the comparison, so a limit of N allows N - 1 retries: with 3, the first and
    // second failures retry and the third gives up.
    ++AndroidOnlySceneLayer::updateFailCount;
    if (AndroidOnlySceneLayer::updateFailCount < AndroidOnlySceneLayer::kMaxUpdateFails) {
        eng::log("retry");
        // The retry goes through the same updater and its listener, so its events arrive here as
        // before and the button stays as it is meanwhile.
        if (eng::ResourceUpdater* updater = layer.getAssetsManager()) updater->downloadFailedAssets();
        return;
    }
    eng::log("Reach maximum fail count, exit update process");
    // Starts the count afresh, so that the next tap gets its full number of retries.
    AndroidOnlySceneLayer::updateFailCount = 0;
    // Set here and not in the table, because the text must change only when the retries are used
    // up.
    if (c.message) c.message->setString(kMsgConnectionFailure);
    enableButton(c);
}

void onDecompressFailed(AndroidOnlySceneLayer& layer, const EventContext& c) {
    eng::log("%s", c.event.message.c_str());
    layer.endAppAfterFatalReport("the resource download failed (Decompression Failure): " + c.event.message);
}

// Event, the message line it shows (null: unchanged), what else it does.
struct EventRow {
    Code code;
    const char* message;
    // Called without a null test, so each row needs a function.
    EventHandler handler;
};

// Searched from the top, and the first row with the event's code wins. The row's message is set
// before its handler runs, so text set by a handler replaces it.
const EventRow kEventTable[] = {
    {Code::ERROR_NO_LOCAL_MANIFEST, kMsgServerFailure, onNoLocalManifest},
    {Code::ERROR_DOWNLOAD_MANIFEST, kMsgConnectionFailure, onManifestDownloadFailed},
    {Code::ERROR_PARSE_MANIFEST, kMsgConnectionFailure, onManifestParseFailed},
    {Code::NEW_VERSION_FOUND, kMsgStart, onNewVersionFound},
    {Code::ALREADY_UP_TO_DATE, nullptr, onAlreadyUpToDate},
    {Code::UPDATE_PROGRESSION, kMsgLoading, onProgress},
    {Code::ASSET_UPDATED, nullptr, onAssetUpdated},
    {Code::ERROR_UPDATING, kMsgConnectionFailure, onAssetError},
    {Code::UPDATE_FINISHED, kMsgCompleted, onUpdateFinished},
    {Code::UPDATE_FAILED, nullptr, onUpdateFailed},
    {Code::ERROR_DECOMPRESS, kMsgDecompression, onDecompressFailed},
};

eng::RefPtr<eng::Label> makeLabel(const char* text) {
    return eng::Label::createWithTTF(text, AndroidOnlySceneLayer::kFont, AndroidOnlySceneLayer::kFontSize);
}

// The menu is given no name in init, so it is found by its type: the first Menu among the direct
// children, or null if there is none.
eng::Menu* findMenu(const eng::Node& layer) {
    for (const auto& child : layer.getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child.get())) return menu;
    return nullptr;
}

}  // namespace

eng::RefPtr<eng::Scene> AndroidOnlySceneLayer::createAndroidOnlyScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    eng::RefPtr<AndroidOnlySceneLayer> layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

eng::RefPtr<AndroidOnlySceneLayer> AndroidOnlySceneLayer::create() {
    return eng::create<AndroidOnlySceneLayer>();
}

AndroidOnlySceneLayer::~AndroidOnlySceneLayer() = default;

bool AndroidOnlySceneLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::shared().getWinSize();
    const eng::Vec2 centre(win.width / 2, win.height / 2);

    eng::RefPtr<eng::MenuItemSprite> button =
        createColoredMenuItem(eng::Rect(0, 0, kButtonWidth, kButtonHeight), kButtonNormal, kButtonPressed);
    if (!button) return false;
    // This name, "lblMessage" and "lblCounter" are the keys onAssetsManagerEvent looks nodes up
    // by. If one is changed here alone, the lookup gives null and the handlers skip that node
    // without a word.
    button->setName("btnDL");
    button->setPosition(centre);
    button->setCallback([this](eng::Ref* sender) { onDownloadButton(sender); });
    eng::RefPtr<eng::Menu> menu = eng::Menu::create({button.get()});
    if (!menu) return false;
    // With the menu at the origin, the button's position in the menu equals its position in the
    // layer, so the caption placed at the same centre falls on the button.
    menu->setPosition(0, 0);
    addChild(menu);

    eng::RefPtr<eng::Label> caption = makeLabel("DOWNLOAD");
    caption->setTextColor(eng::Color4B(kCaptionColor));
    caption->setPosition(centre);
    // The caption is a child of the layer, not of the button, so it keeps its own colour whatever
    // state the button is in.
    addChild(caption);

    eng::RefPtr<eng::Label> message = makeLabel(kMsgAskTap);
    message->setName("lblMessage");
    // Message and counter sit at equal distances from the centre: in a window 1000 high, at 750
    // and 250.
    message->setPosition(win.width / 2, win.height * 3 / 4);
    addChild(message);

    eng::RefPtr<eng::Label> counter = makeLabel("0 / 100");
    counter->setName("lblCounter");
    counter->setPosition(win.width / 2, win.height / 4);
    addChild(counter);
    return true;
}

void AndroidOnlySceneLayer::onDownloadButton(eng::Ref* sender) {
    if (_ending) return;
    // An asset error gives the button back while its run goes on; a second updater on the same
    // folder would race the first one over the same files, so the tap waits for the run to end.
    if (assetsManager && assetsManager->isWorking()) {
        eng::log("download already in progress; tap ignored");
        return;
    }
    // Disabled before the run starts: an event delivered while the run is being started may enable
    // the button again, and disabling afterwards would undo that.
    if (auto* button = dynamic_cast<eng::MenuItem*>(sender)) button->setEnabled(false);
    callAssetsManager();
}

void AndroidOnlySceneLayer::callAssetsManager() {
    // Replaces the updater of an earlier run. The assignment must come before
    // createPreparedListener, which reads assetsManager.
    assetsManager = eng::ResourceUpdater::create(kLocalManifest, eng::FileUtils::shared().getWritablePath());
    if (!assetsManager) {
        eng::log("download: expected a resource updater for %s, none was made", kLocalManifest);
        return;
    }
    eng::RefPtr<eng::CustomEventListener> listener = createPreparedListener();
    // The listener is attached before update(), so that events sent from within that call are not
    // missed.
    assetsManager->addListener(listener, 1);
    assetsManager->update();
}

eng::RefPtr<eng::CustomEventListener> AndroidOnlySceneLayer::createPreparedListener() {
    // The updater removes the listener when it goes, and the layer holds the updater, so the
    // listener never outlives the layer it calls.
    return eng::ResourceUpdater::createListener(
        assetsManager.get(), [this](const eng::UpdaterEvent& event) { onAssetsManagerEvent(event); });
}

void AndroidOnlySceneLayer::onAssetsManagerEvent(const eng::UpdaterEvent& event) {
    // An archive that cannot be unpacked also counts as a failed file, so the run goes on to
    // "update failed"; retrying then would overwrite the message and give the button back while
    // the application is about to end.
    if (_ending) {
        eng::log("download: the application is ending; updater event %d ignored",
                 static_cast<int>(event.code));
        return;
    }
    const std::string writable = eng::FileUtils::shared().getWritablePath();
    // The nodes are looked up anew for each event, so the layer keeps no pointers to them.
    auto* counter = getChildByName<eng::Label>("lblCounter");
    auto* message = getChildByName<eng::Label>("lblMessage");
    eng::Menu* menu = findMenu(*this);
    auto* button = menu ? menu->getChildByName<eng::MenuItem>("btnDL") : nullptr;
    const EventContext context{event, writable, counter, message, button};

    for (const EventRow& row : kEventTable) {
        if (row.code != event.code) continue;
        if (row.code == Code::NEW_VERSION_FOUND) eng::log("New version found.");
        if (row.message && message) message->setString(row.message);
        row.handler(*this, context);
        return;
    }
    eng::log("download: unexpected updater event %d; ignored", static_cast<int>(event.code));
}

// Shared by the finished and the already up to date outcomes. If no title scene can be built, this
// screen stays.
void AndroidOnlySceneLayer::finishAssetsManager() {
    eng::RefPtr<eng::Scene> title = TitleSceneLayer2::createTitleScene();
    if (!title) {
        eng::log("download: expected the title scene, none was built");
        return;
    }
    eng::Director::shared().replaceScene(title);
}

void AndroidOnlySceneLayer::endApp() {
    if (_ending) return;
    // Set before the delay begins: from here on further taps, updater events and calls to end are
    // ignored, so the quit is scheduled once.
    _ending = true;
    runAction(eng::Sequence::create({eng::DelayTime::create(kEndDelay).get(),
                                     eng::CallFunc::create([this] { quitAfterDelay(); }).get()}));
}

void AndroidOnlySceneLayer::endAppAfterFatalReport(std::string reason) {
    // The first fatal reason is kept; a later one must not overwrite it during the delay.
    if (_ending) return;
    // One line for whoever started the program; the report's own text has no line breaks.
    for (char& ch : reason)
        if (ch == '\n') ch = ' ';
    // Stored before endApp, because quitAfterDelay reads it to choose how to quit.
    _fatalReason = std::move(reason);
    endApp();
}

void AndroidOnlySceneLayer::quitAfterDelay() {
    // An empty reason means endApp was called directly, which is a normal end; otherwise the
    // reason goes out with a failure.
    if (_fatalReason.empty())
        eng::Director::shared().end();
    else
        eng::Director::shared().endWithFailure(_fatalReason);
}

// Makes a plain box with no image: the rectangle gives its size and the colour its look. Returns
// null when no sprite can be made.
eng::RefPtr<eng::Sprite> AndroidOnlySceneLayer::createColoredSprite(const eng::Rect& rect,
                                                                    const eng::Color3B& color) {
    eng::RefPtr<eng::Sprite> box = eng::Sprite::create();
    if (!box) return nullptr;
    box->setTextureRect(rect);
    box->setColor(color);
    return box;
}

// The normal, pressed and disabled looks are three boxes of the same rectangle, so the button
// keeps its size when its state changes.
eng::RefPtr<eng::MenuItemSprite> AndroidOnlySceneLayer::createColoredMenuItem(
    const eng::Rect& rect, const eng::Color3B& normalColor, const eng::Color3B& pressedColor) {
    return eng::MenuItemSprite::create(createColoredSprite(rect, normalColor),
                                       createColoredSprite(rect, pressedColor),
                                       createColoredSprite(rect, kButtonDisabled));
}
