/*
 * Loads sprite sheets and pictures from the test data folder through the two shared caches and
 * checks what they hold, what they log and when they let go. The fixture resets the director,
 * empties both caches and collects log lines, so each test begins with nothing loaded. A sheet
 * yields frames, a frame leads to a texture, and the texture cache holds that texture under a key.
 * Tests compare texture pointers because one shared object, not an equal copy, is what is wanted.
 * Asynchronous completions and the return of freed memory appear only once the director is ticked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <unistd.h>

using namespace eng;

namespace {

// ZEFINA_TEST_DATA has to be defined by the build. weakly_canonical folds the ".." away, so the
// result is a plain folder path that tests can extend with "/name" and use as a key.
std::string picturesDir() {
    return std::filesystem::weakly_canonical(std::string(ZEFINA_TEST_DATA) + "/../engine/data/pictures").string();
}

// Caches emptied, search path on the picture fixtures, log lines collected.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::shared().reset();
        setLogToStderr(false);
        setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        FileUtils::shared().setSearchPaths({picturesDir()});
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
    }
    void TearDown() override {
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
        Director::shared().reset();
        // The hook holds a pointer to this fixture, so it must be cleared before the fixture is
        // destroyed; a later log line would write into a dead vector.
        setLogHook(nullptr);
        setLogToStderr(true);
    }
    // Counts lines, not occurrences: each comparison adds 0 or 1, so a line that holds the word
    // twice still adds 1.
    int linesMentioning(const std::string& word) const {
        int n = 0;
        for (const auto& l : logLines) n += l.find(word) != std::string::npos;
        return n;
    }

    std::vector<std::string> logLines;
};

// Sheets stay loaded from one case to the next, so the later cases of a sheet add it again and
// must still find its frames. All cases but the nested one must end at the same texture object,
// the one under "sheet.png".
TEST_F(CacheTest, SheetFramesOfEveryRecordRevision) {
    struct Case {
        const char* sheet;
        const char* frame;
        Rect rect;
        // A rotated frame still reports its rect with the upright width and height: c.png is
        // expected as 16 by 40, equal to its original size, not 40 by 16.
        bool rotated;
        Vec2 offset;
        // The size before trimming. For b.png the rect is only 20 by 10 while the original is 40
        // by 32, and the offset {3, -2} goes with that difference.
        Size original;
        const char* textureKey;
    };
    const Case cases[] = {
        {"sheet_v0.plist", "a0.png", {96, 0, 30, 20}, false, {1, -1}, {34, 24}, "sheet.png"},
        {"sheet_v1.plist", "a1.png", {0, 32, 24, 24}, false, {0, 0}, {24, 24}, "sheet.png"},
        {"sheet_v1.plist", "b1.png", {32, 32, 10, 20}, false, {-1, 4}, {14, 32}, "sheet.png"},
        {"sheet_v2.plist", "a.png", {0, 0, 32, 32}, false, {0, 0}, {32, 32}, "sheet.png"},
        {"sheet_v2.plist", "b.png", {32, 0, 20, 10}, false, {3, -2}, {40, 32}, "sheet.png"},
        {"sheet_v2.plist", "c.png", {64, 0, 16, 40}, true, {0, 0}, {16, 40}, "sheet.png"},
        // Format 3 names the real texture first; "textureFileName" there is a wrong name.
        {"sheet_v3.plist", "a3.png", {0, 0, 32, 32}, false, {0, 0}, {32, 32}, "sheet.png"},
        {"sheet_v3.plist", "a3_alias.png", {0, 0, 32, 32}, false, {0, 0}, {32, 32}, "sheet.png"},
        {"sheet_v3.plist", "b3.png", {32, 0, 20, 10}, false, {3, -2}, {40, 32}, "sheet.png"},
        {"sheet_v3.plist", "c3.png", {64, 0, 16, 40}, true, {0, 0}, {16, 40}, "sheet.png"},
        // No metadata: the texture is the sheet's own name with ".png", in the sheet's folder.
        {"sub/nested.plist", "nested_frame.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}, "sub/nested.png"},
    };
    auto& frames = SpriteFrameCache::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.frame);
        frames.addSpriteFramesWithFile(c.sheet);
        EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded(c.sheet));
        SpriteFrame* f = frames.getSpriteFrameByName(c.frame);
        // ASSERT, not EXPECT, because the next lines dereference the frame; a null one ends the
        // whole test, with the cases still to come.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        ASSERT_NE(f->getTexture(), nullptr);
        EXPECT_EQ(f->getTexture(), TextureCache::shared().getTextureForKey(c.textureKey));
    }
    // A lookup by key does not load anything, so null here shows that no sheet brought in a
    // texture under the wrong name.
    EXPECT_EQ(TextureCache::shared().getTextureForKey("wrong_name.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("absent.png"), nullptr);
}

// The sheet's name alone decides whether it counts as loaded, so a different texture or texture
// name given later is ignored. The unchanged pointer of b.png shows that its frame was not
// rebuilt, and the missing key for the box picture shows that the texture name was not even
// loaded.
TEST_F(CacheTest, AddingALoadedSheetAgainChangesNothing) {
    auto& frames = SpriteFrameCache::shared();
    frames.addSpriteFramesWithFile("sheet_v2.plist");
    SpriteFrame* before = frames.getSpriteFrameByName("b.png");
    const size_t count = frames.getSpriteFrameCount();
    RefPtr<Texture2D> other = Texture2D::createWithPixels(1, 1, {0, 0, 0, 255});

    frames.addSpriteFramesWithFile("sheet_v2.plist");
    frames.addSpriteFramesWithFile("sheet_v2.plist", other);
    frames.addSpriteFramesWithFile("sheet_v2.plist", std::string("box_100x50.png"));

    EXPECT_EQ(frames.getSpriteFrameByName("b.png"), before);
    EXPECT_EQ(frames.getSpriteFrameCount(), count);
    EXPECT_EQ(before->getTexture(), TextureCache::shared().getTextureForKey("sheet.png"));
    EXPECT_EQ(TextureCache::shared().getTextureForKey("box_100x50.png"), nullptr);
}

// A good sheet is loaded first, so the test can tell a bad sheet that adds nothing from one that
// also wipes or changes what was there.
TEST_F(CacheTest, SheetThatCannotBeUsedLeavesTheCacheAsItWas) {
    struct Case {
        const char* sheet;
        const char* logged;  // the name the log line gives
    };
    // The log has to name the file at fault. For missing_texture.plist that is the texture it asks
    // for, not the sheet; the last case hands a picture over as if it were a sheet.
    const Case cases[] = {
        {"absent.plist", "absent.plist"},
        {"broken.plist", "broken.plist"},
        {"no_frames.plist", "no_frames.plist"},
        {"missing_texture.plist", "nope.png"},
        {"box_100x50.png", "box_100x50.png"},
    };
    auto& frames = SpriteFrameCache::shared();
    frames.addSpriteFramesWithFile("sheet_v2.plist");
    const size_t count = frames.getSpriteFrameCount();
    // Texture keys are compared as well as frames, since a sheet that fails late could otherwise
    // leave its texture behind.
    const auto textures = TextureCache::shared().getKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // Cleared for each case, so a line from an earlier sheet cannot satisfy this one's check.
        logLines.clear();
        frames.addSpriteFramesWithFile(c.sheet);
        EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(c.sheet));
        EXPECT_EQ(frames.getSpriteFrameCount(), count);
        EXPECT_EQ(TextureCache::shared().getKeys(), textures);
        EXPECT_GE(linesMentioning(c.logged), 1);
    }
    EXPECT_EQ(frames.getSpriteFrameByName("lost.png"), nullptr);
    EXPECT_NE(frames.getSpriteFrameByName("a.png"), nullptr);
}

// Both sheets use the texture under "sheet.png", but their frame names differ, so frames must be
// removed by sheet and not by texture.
TEST_F(CacheTest, RemovingASheetTakesOnlyItsOwnFrames) {
    auto& frames = SpriteFrameCache::shared();
    frames.addSpriteFramesWithFile("sheet_v2.plist");
    frames.addSpriteFramesWithFile("sheet_v3.plist");
    frames.removeSpriteFramesFromFile("sheet_v2.plist");

    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("sheet_v2.plist"));
    EXPECT_EQ(frames.getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("c.png"), nullptr);
    EXPECT_NE(frames.getSpriteFrameByName("a3.png"), nullptr);
    EXPECT_NE(frames.getSpriteFrameByName("a3_alias.png"), nullptr);

    // Works only if the removal also cleared the sheet's loaded mark: adding a sheet that counts
    // as loaded changes nothing, and a.png would stay missing.
    frames.addSpriteFramesWithFile("sheet_v2.plist");
    EXPECT_NE(frames.getSpriteFrameByName("a.png"), nullptr);
}

TEST_F(CacheTest, PurgeDropsFramesAndTexturesWhileALiveSpriteKeepsItsTexture) {
    auto& textures = TextureCache::shared();
    ASSERT_NE(textures.addImage("box_100x50.png"), nullptr);
    SpriteFrameCache::shared().addSpriteFramesWithFile("sheet_v2.plist");
    RefPtr<Sprite> live = Sprite::createWithSpriteFrameName("b.png");
    // The count covers all living textures in the process, so the test compares with this starting
    // value instead of a fixed number. At this point it includes the box texture and the sheet's.
    const int alive = Texture2D::getLiveCount();

    // The caches empty within this call; the checks below run without a tick.
    Director::shared().purgeCachedData();

    EXPECT_EQ(SpriteFrameCache::shared().getSpriteFrameCount(), 0u);
    EXPECT_FALSE(SpriteFrameCache::shared().isSpriteFramesWithFileLoaded("sheet_v2.plist"));
    EXPECT_EQ(textures.getTextureCount(), 0u);
    EXPECT_EQ(textures.getTextureForKey("sheet.png"), nullptr);
    // The box texture had no other holder; the sheet's lives on in the sprite.
    EXPECT_EQ(Texture2D::getLiveCount(), alive - 1);
    ASSERT_NE(live->getTexture(), nullptr);
    // The texture size is that of the whole sheet, while the content size is the original size of
    // b.png, 40 by 32, and not its 20 by 10 rect.
    EXPECT_EQ(live->getTextureSize(), Size(128, 64));
    EXPECT_EQ(live->getContentSize(), Size(40, 32));

    // The sprite was the last holder of the sheet's texture. Releasing it takes the count from
    // alive - 1 to alive - 2, which proves that nothing else kept a reference.
    live = nullptr;
    EXPECT_EQ(Texture2D::getLiveCount(), alive - 2);
    // Loading after a purge reads the file again.
    EXPECT_NE(textures.addImage("sheet.png"), nullptr);
}

// Memory freed by a purge or a cache emptying goes back to the system once the pictures are really
// free: at the end of the tick, or after the tick that lets an outgoing scene go.
TEST_F(CacheTest, PurgeAndEmptyingsGiveFreedMemoryBackOnceTheOutgoingSceneHasGone) {
    struct Case {
        const char* what;
        std::function<void()> act;
        int ticksBeforeReturn;  // ticks after the one it was asked in
    };
    auto replaceWith = [](float fade) { Director::shared().replaceScene(Scene::create(), fade); };
    const Case cases[] = {
        {"purge", [] { Director::shared().purgeCachedData(); }, 0},
        {"texture cache emptied", [] { TextureCache::shared().removeAll(); }, 0},
        {"frame cache emptied", [] { SpriteFrameCache::shared().removeAll(); }, 0},
        {"both emptied and a purge: one return",
         [] {
             // Three requests ahead of the same tick must be merged: the count below has to end at
             // 1, not 3.
             TextureCache::shared().removeAll();
             SpriteFrameCache::shared().removeAll();
             Director::shared().purgeCachedData();
         },
         0},
        {"purge, then a change without a fade", [&] { Director::shared().purgeCachedData(), replaceWith(0); }, 0},
        // A 1 s fade at 30 frames a second ends in the 30th tick after the one that starts it.
        {"purge, then a change with a 1 s fade", [&] { Director::shared().purgeCachedData(), replaceWith(1.0f); }, 30},
        {"emptied during a fade", [&] { replaceWith(1.0f), TextureCache::shared().removeAll(); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director& d = Director::shared();
        // Each case needs the return counter back at 0 and no scene change left over from the case
        // before.
        d.reset();
        d.setAnimationInterval(1.0 / 30);
        d.runWithScene(Scene::create());
        d.tick(1.0 / 30);
        // Checked after a tick in which nothing was asked, so the request made by the case is the
        // only thing that can raise the count.
        ASSERT_EQ(d.getFreedMemoryReturns(), 0u);
        c.act();
        d.tick(1.0 / 30);
        // With 0 the loop is skipped and the return must have come in the tick just run. With 30
        // the count is checked before each of 30 more ticks, so a return even one tick early
        // fails; the 30th ends the fade and the count must then be 1.
        for (int i = 0; i < c.ticksBeforeReturn; ++i) {
            EXPECT_EQ(d.getFreedMemoryReturns(), 0u) << "tick " << i;
            d.tick(1.0 / 30);
        }
        EXPECT_EQ(d.getFreedMemoryReturns(), 1u);
        // 40 ticks outlast a whole 1 s fade of 30, so a second return set off by the end of a
        // transition would show up here.
        for (int i = 0; i < 40; ++i) d.tick(1.0 / 30);
        EXPECT_EQ(d.getFreedMemoryReturns(), 1u) << "given back once for each request";
    }
}

// The sanitizers' allocators keep freed memory in a quarantine of their own, so the check needs
// the system allocator.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
size_t residentBytes() {
    // The file gives its figures in pages, total size first and resident size second, so the first
    // is read only to get past it. With 4096-byte pages, 1000 resident pages make 4,096,000 bytes.
    // If the file cannot be read the result is 0, and the test fails because no drop can be seen.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Pictures freed between blocks still in use (the next scene's) stayed with the allocator: the
// process kept its peak after every scene change.
TEST_F(CacheTest, MemoryFreedBetweenLiveBlocksReachesTheSystemAfterAPurge) {
    constexpr size_t kBlocks = 4096, kBlockBytes = 16 * 1024;  // 64 MB, each below the mmap threshold
    std::vector<char*> freed, kept;
    for (size_t i = 0; i < kBlocks; ++i) {
        char* block = static_cast<char*>(std::malloc(kBlockBytes));
        // Writing to the block makes its pages resident. Memory that is only allocated may not
        // count as resident yet, and there would be little to give back.
        std::memset(block, 1, kBlockBytes);
        freed.push_back(block);
        kept.push_back(static_cast<char*>(std::malloc(64)));  // keeps the freed blocks apart
    }
    for (char* block : freed) std::free(block);
    // Measured after the frees, so memory that free itself returned is not credited to the purge.
    const size_t before = residentBytes();
    Director::shared().purgeCachedData();
    // The purge only asks for the return; the tick carries it out, so both are needed before the
    // second measurement.
    Director::shared().tick(1.0 / 30);
    const size_t after = residentBytes();
    // Released only after the second measurement. Without these small blocks the freed ones could
    // merge up to the end of the heap, which glibc can trim without any help from the director.
    for (char* k : kept) std::free(k);
    // More than half of the 64 MB, that is over 32 MB, has to be gone. The margin allows for pages
    // shared with the small kept blocks and for other allocations in between.
    EXPECT_GT(before, after + kBlocks * kBlockBytes / 2)
        << "resident " << before / 1024 << " KB before, " << after / 1024 << " KB after";
}
#endif

TEST_F(CacheTest, AsyncLoadsCompleteOnceEachOnLaterTicksInRequestOrder) {
    auto& textures = TextureCache::shared();
    std::vector<std::string> events;
    std::vector<Texture2D*> delivered;
    // Held in a std::function so that the completion can call it again by reference. The name is
    // captured by copy, because the completion runs after the request has returned.
    std::function<void(const std::string&)> request = [&](const std::string& name) {
        textures.addImageAsync(name, [&, name](Texture2D* t) {
            events.push_back(name + (t ? " ok" : " null") + " @" + std::to_string(Director::shared().getTotalFrames()));
            delivered.push_back(t);
            // A request made inside a completion waits for the next tick.
            if (name == "sheet.png") request("quad_2x2.png");
        });
    };
    request("box_100x50.png");
    request("missing.png");
    request("sheet.png");
    request("box_100x50.png");
    EXPECT_TRUE(events.empty());
    // Asking must neither load the picture nor call back at once, even for a file that exists.
    EXPECT_EQ(textures.getTextureForKey("box_100x50.png"), nullptr);

    // All four requests complete in this one tick, failures included, in the order they were
    // asked. They read "@0" because completions run before the director raises its frame count.
    Director::shared().tick(1.0 / 30);
    const std::vector<std::string> firstTick = {"box_100x50.png ok @0", "missing.png null @0", "sheet.png ok @0",
                                                "box_100x50.png ok @0"};
    EXPECT_EQ(events, firstTick);
    // Two requests for the same name before either was loaded must share one texture rather than
    // load two.
    EXPECT_EQ(delivered[0], delivered[3]);
    EXPECT_EQ(delivered[0], textures.getTextureForKey("box_100x50.png"));
    EXPECT_EQ(linesMentioning("missing.png"), 1);

    // The first of these ticks delivers the nested request, which reads "@1"; the other two show
    // that no completion comes a second time.
    for (int i = 0; i < 3; ++i) Director::shared().tick(1.0 / 30);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[4], "quad_2x2.png ok @1");
}

TEST_F(CacheTest, TexturesAreKeyedByTheCallersNameAndSharedByFile) {
    auto& textures = TextureCache::shared();
    Texture2D* byName = textures.addImage("box_100x50.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 100);
    EXPECT_EQ(byName->getPixelsHigh(), 50);
    EXPECT_EQ(byName->getKey(), "box_100x50.png");
    EXPECT_EQ(textures.getTextureForKey("box_100x50.png"), byName);

    const std::string full = picturesDir() + "/box_100x50.png";
    EXPECT_EQ(textures.getTextureForKey(full), nullptr);
    // The full path resolves to the file already loaded, so it becomes a second key of the same
    // texture. The count stays 1 because it counts textures, not keys.
    EXPECT_EQ(textures.addImage(full), byName);
    EXPECT_EQ(textures.getTextureCount(), 1u);

    // Keeps the texture alive through the removals below, so byName stays a valid pointer to
    // compare and to pass on.
    RefPtr<Sprite> showing = Sprite::create("box_100x50.png");
    // Removing by key drops that key alone, and the full path still finds the texture. Removing by
    // texture drops what keys are left, and a second attempt returns false as there is nothing to
    // remove.
    EXPECT_TRUE(textures.removeTextureForKey("box_100x50.png"));
    EXPECT_EQ(textures.getTextureForKey(full), byName);
    EXPECT_TRUE(textures.removeTexture(byName));
    EXPECT_EQ(textures.getTextureForKey(full), nullptr);
    EXPECT_FALSE(textures.removeTexture(byName));
    EXPECT_EQ(showing->getTexture(), byName);
    EXPECT_EQ(showing->getTextureSize(), Size(100, 50));
    // Once removed, the next load is a new texture.
    EXPECT_NE(textures.addImage("box_100x50.png"), byName);
}

TEST_F(CacheTest, MissingOrUnreadablePictureGivesNullAndOneLogLine) {
    for (const char* name : {"missing.png", "not_png.png", ""}) {
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_EQ(TextureCache::shared().addImage(name), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
        // An empty name would be found in every line, so looking for it would prove nothing.
        if (*name) {
            EXPECT_EQ(linesMentioning(name), 1);
        }
    }
    EXPECT_EQ(TextureCache::shared().getTextureCount(), 0u);
}

TEST_F(CacheTest, RemovingUnusedTexturesKeepsTheOnesInUse) {
    auto& textures = TextureCache::shared();
    textures.addImage("box_100x50.png");
    textures.addImage(picturesDir() + "/box_100x50.png");  // a second key of the same texture
    textures.addImage("quad_2x2.png");
    RefPtr<Sprite> user = Sprite::create("quad_2x2.png");

    // The box texture has two keys but no holder outside the cache, so keys must not count as use.
    // The quad texture is held by the sprite and stays.
    textures.removeUnusedTextures();

    EXPECT_EQ(textures.getTextureForKey("box_100x50.png"), nullptr);
    EXPECT_EQ(textures.getTextureForKey("quad_2x2.png"), user->getTexture());
    EXPECT_EQ(textures.getTextureCount(), 1u);
}

}  // namespace
