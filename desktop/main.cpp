// The desktop host: runs the game (or the engine demo) in a window, offscreen or headless, with
// scripted input and a trace for tests and CI. See --help.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/DemoApp.h"
#include "engine/audio/Audio.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backend/HostOptions.h"
#include "engine/backend/HostRunner.h"
#include "engine/backend/Script.h"
#include "engine/backend/Trace.h"
#include "engine/backend/TracingAudioBackend.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#if __has_include("game/app/AppDelegate.h")
#include "game/app/AppDelegate.h"
using GameApplication = AppDelegate;
#else
using GameApplication = DemoApp;
#endif

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

int usageError(const std::string& what) {
    std::fprintf(stderr, "zefina: %s\n", what.c_str());
    return kExitUsage;
}

eng::HostDefaults hostDefaults() {
    eng::HostDefaults d;
    d.dataDirs.push_back(ZEFINA_DEFAULT_DATA);
    // Files the build generates for the demo pack (sounds, sheets) live beside it.
    std::error_code ec;
    if (std::filesystem::is_directory(ZEFINA_GENERATED_DATA, ec)) d.dataDirs.push_back(ZEFINA_GENERATED_DATA);
    d.writableDir = eng::defaultWritableDir();
    return d;
}

struct OpenedSound {
    std::unique_ptr<eng::AudioBackend> backend;
    std::string error;
};

// Opens the sound device on a thread of its own.
std::future<OpenedSound> openSoundAside() {
    return std::async(std::launch::async, [] {
        OpenedSound opened;
        opened.backend = eng::SdlAudioBackend::create(opened.error);
        return opened;
    });
}

// On the main thread: the opened device takes over from the deferred backend, or, when there is
// none, the game runs silent with the calls recorded.
void handOverSound(std::future<OpenedSound>& opening, eng::DeferredAudioBackend& deferred) {
    OpenedSound opened = opening.get();
    if (!opened.backend) {
        eng::logProblem("audio: %s; running silent", opened.error.c_str());
        opened.backend = std::make_unique<eng::HeadlessAudioBackend>();
    }
    deferred.open(std::move(opened.backend));
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const eng::HostDefaults defaults = hostDefaults();
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = eng::parseHostOptions(args, defaults, error);
    if (!parsed) return usageError(error);
    eng::HostOptions options = *parsed;
    // By default stderr gets only what a player must know; --trace records every line anyway.
    eng::setLogVerbose(options.verbose);
    if (options.help) {
        std::fputs(eng::hostUsage(defaults).c_str(), stdout);
        return 0;
    }

    std::error_code ec;
    for (const auto& dir : options.dataDirs)
        if (!std::filesystem::is_directory(dir, ec)) return usageError("data folder not found: " + dir);

    eng::HostRunner::Settings settings;
    if (!options.scriptFile.empty()) {
        // A folder opens like a file here but reads as nothing: it is no script either.
        std::ifstream in(options.scriptFile, std::ios::binary);
        std::stringstream text;
        if (in && !std::filesystem::is_directory(options.scriptFile, ec)) text << in.rdbuf();
        if (!in || in.bad() || std::filesystem::is_directory(options.scriptFile, ec))
            return usageError("cannot read the script \"" + options.scriptFile + "\"");
        eng::ScriptParseResult script = eng::parseScript(text.str(), options.scriptFile);
        if (!script.ok()) return usageError(script.error);
        settings.script = std::move(script.commands);
        settings.hasScript = true;
    }
    settings.keepRunning = options.keepRunning;
    settings.seconds = options.seconds;
    settings.frames = options.frames;

    const bool modeChosenHere = options.mode == eng::HostMode::Auto;
    if (options.mode == eng::HostMode::Auto) {
        if (eng::SdlPlatform::hasDisplay()) {
            options.mode = eng::HostMode::Window;
        } else {
            std::fprintf(stderr, "zefina: no display found, drawing offscreen\n");
            options.mode = eng::HostMode::Offscreen;
        }
    }
    if (options.mode == eng::HostMode::Headless && !settings.hasScript && !options.seconds && !options.frames)
        std::fprintf(stderr,
                     "zefina: headless without --script, --seconds or --frames runs until the game ends\n");

    std::filesystem::create_directories(options.writableDir, ec);
    if (!std::filesystem::is_directory(options.writableDir, ec))
        return usageError("cannot make the writable folder " + options.writableDir);
    auto& files = eng::FileUtils::shared();
    files.setSearchPaths(options.dataDirs);
    files.setWritablePath(options.writableDir);

    eng::Trace trace;
    if (!options.traceFile.empty() && !trace.open(options.traceFile, error)) return usageError(error);

    std::unique_ptr<eng::Application> application;
    if (options.demo)
        application = std::make_unique<DemoApp>();
    else
        application = std::make_unique<GameApplication>();
    eng::Application& app = *application;
    app.initGLContextAttrs();

    std::unique_ptr<eng::SdlPlatform> sdl;
    eng::HostPlatform headless;
    eng::HostPlatform* platform = &headless;
    if (options.mode != eng::HostMode::Headless) {
        auto kind = options.mode == eng::HostMode::Window ? eng::SdlPlatform::Kind::Window
                                                          : eng::SdlPlatform::Kind::Offscreen;
        sdl = eng::SdlPlatform::create(kind, error);
        if (!sdl && kind == eng::SdlPlatform::Kind::Window && modeChosenHere) {
            // A display that is named but cannot be reached is no display either.
            std::fprintf(stderr, "zefina: no window (%s), drawing offscreen\n", error.c_str());
            options.mode = eng::HostMode::Offscreen;
            sdl = eng::SdlPlatform::create(eng::SdlPlatform::Kind::Offscreen, error);
        }
        if (!sdl) {
            std::fprintf(stderr, "zefina: cannot draw: %s\n", error.c_str());
            return kExitFailure;
        }
        platform = sdl.get();
        if (modeChosenHere && options.mode == eng::HostMode::Offscreen)
            std::fputs(eng::noDisplayNotice(options).c_str(), stderr);
    }

    // Sound: heard only in a window; offscreen and headless runs record it silently. A window's
    // sound device opens beside the first frame, off the main thread (it takes about as long as
    // everything else before the first picture); until then the deferred backend keeps what the
    // game asks for and plays it when the device is there.
    std::unique_ptr<eng::AudioBackend> audio;
    eng::DeferredAudioBackend* deferredAudio = nullptr;
    if (options.mode == eng::HostMode::Window) {
        auto deferred = std::make_unique<eng::DeferredAudioBackend>();
        deferredAudio = deferred.get();
        audio = std::move(deferred);
    } else {
        audio = std::make_unique<eng::HeadlessAudioBackend>();
    }
    if (trace.isOpen()) audio = std::make_unique<eng::TracingAudioBackend>(std::move(audio), trace);
    eng::Audio::shared().setBackend(std::move(audio));

    int status = 0;
    std::future<OpenedSound> soundOpening;
    {
        eng::HostRunner runner(*platform, app, std::move(settings), trace.isOpen() ? &trace : nullptr);
        const auto videoReady = std::chrono::steady_clock::now();
        if (!runner.launch()) {
            status = kExitFailure;
        } else {
            if (sdl) sdl->applyViewSettings();
            const auto launched = std::chrono::steady_clock::now();
            bool more = runner.frame();
            if (options.startupTimes) {
                // Wall time, on stderr only: the trace stays free of it.
                auto ms = [](auto from, auto to) {
                    return std::chrono::duration<double, std::milli>(to - from).count();
                };
                const auto now = std::chrono::steady_clock::now();
                // The first frame's wall-clock time too, so that a caller can measure from the exec.
                const double epoch =
                    std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                        .count();
                std::fprintf(
                    stderr,
                    "zefina: start-up from main: drawing ready %.1f ms, game launched %.1f ms, first "
                    "frame %.1f ms (total %.1f ms, first frame at %.6f s of the epoch)\n",
                    ms(started, videoReady), ms(videoReady, launched), ms(launched, now), ms(started, now),
                    epoch);
            }
            if (deferredAudio) soundOpening = openSoundAside();
            while (more) {
                more = runner.frame();
                if (soundOpening.valid() &&
                    soundOpening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                    handOverSound(soundOpening, *deferredAudio);
            }
            status = runner.exitStatus();
        }
    }
    // A device still being opened is waited for, so that it closes before SDL does.
    if (soundOpening.valid()) handOverSound(soundOpening, *deferredAudio);
    // Scenes go before the window and the sound, which their textures and sounds belong to.
    eng::Director::shared().reset();
    eng::Audio::shared().setBackend(nullptr);
    sdl.reset();
    return status;
}
