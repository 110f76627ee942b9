#pragma once
// The tiers' tests run in a temporary persistent data folder with the settings put back afterwards.
#include "engine/app/Application.h"
#include "src/webcache/CacherSettings.h"
#include "tests/src/webcache/WebCacheFixture.h"

namespace WebCacheTest {

class TiersTestBase : public WebCacheTestBase {
protected:
    void SetUp() override {
        WebCacheTestBase::SetUp();
        Engine::Application::SetPersistentDataPath(folder_.string());
    }
    void TearDown() override {
        using Brask::Tools::UWebCache::CacherSettings;
        CacherSettings::MaxMemoryCacheSize = 16 * 1024 * 1024;
        CacherSettings::MaxDiskCacheSize = 50 * 1024 * 1024;
        CacherSettings::MemoryAutoGCTime = 300.0f;
        CacherSettings::DiskAutoGCTime = 590.0f;
        Engine::Application::SetPersistentDataPath("");
        WebCacheTestBase::TearDown();
    }
};

} // namespace WebCacheTest
