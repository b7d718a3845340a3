#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "game/state/DataManager.h"

// A fresh engine, a fresh game-state store, the fixture data folder as the only search path and
// an empty writable folder of the test's own, removed afterwards.
class StateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        eng::Director::shared().reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "zefina_state_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _writable = pattern + "/";
        eng::FileUtils::shared().setWritablePath(_writable);
        eng::FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
        DataManager::getInstance()->resetState();
    }

    void TearDown() override {
        eng::Director::shared().reset();
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }

    // The folders start-up makes, with the template copied as the configuration.
    void makeSaveFolders() {
        auto& files = eng::FileUtils::shared();
        ASSERT_TRUE(files.createDirectory(_writable + "Auto"));
        ASSERT_TRUE(files.createDirectory(_writable + "Config"));
        ASSERT_TRUE(files.writeValueMapToFile(files.getValueMapFromFile("SaveTemplate.plist"), configPath()));
    }

    void writeConfig(const eng::ValueMap& conf) {
        ASSERT_TRUE(eng::FileUtils::shared().writeValueMapToFile(conf, configPath()));
    }
    eng::ValueMap readConfig() const { return eng::FileUtils::shared().getValueMapFromFile(configPath()); }
    std::string configPath() const { return _writable + "Config/config.plist"; }
    std::string autoPath(const std::string& name) const { return _writable + "Auto/" + name; }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }

    std::string _writable;
};
