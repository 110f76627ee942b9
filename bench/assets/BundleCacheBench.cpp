// A cache hit of the URL-keyed bundle cache (a valid file on disk: the table lock, the MD5 check
// of the file, the bundle opened, one asset loaded and the bundle unloaded) beside the engine's
// plain open of the same file with the same asset loaded, in one run so their ratio compares like
// with like. The bundle is 64 KB. Run with repetitions; compare the medians.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/loop/Runtime.h"
#include "src/assets/SimpleAssetBundleManager.h"
#include "src/foundation/MD5Helper.h"

namespace {

namespace fs = std::filesystem;
using Pelk::AssetBundles::SimpleAssetBundleManager;

constexpr const char* kUrl = "https://cdn.example.org/bundles/skin-bench";

struct CachedBundle {
    Game::Models::RemoteLocationModel location;
    std::string path;
};

// A bundle of a 64 KB asset and a small one, written where the cache keeps the URL's file.
const CachedBundle& Cached() {
    static const CachedBundle cached = [] {
        const fs::path folder =
            fs::temp_directory_path() / ("pomvex-bench-assets-" + std::to_string(getpid()));
        fs::create_directories(folder);
        Engine::Application::SetPersistentDataPath(folder.string());
        Engine::AssetBundleWriter writer;
        writer.AddText("Atlas", std::string(64 * 1024, 'a'), "bytes").AddText("SkinSO", "skin");
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        fs::create_directories(SimpleAssetBundleManager::DEFAULT_REMOTE_DOWNLOAD_ASSETS_DIRECTORY_PATH());
        CachedBundle made;
        made.path = SimpleAssetBundleManager::GetAssetFilePath(kUrl);
        writer.Write(made.path);
        made.location.URLStr = kUrl;
        made.location.MD5 = Pelk::Module::Common::Utility::MD5Helper::GetMD5Hash(
            std::span<const std::uint8_t>(bytes));
        return made;
    }();
    return cached;
}

void BM_PlainBundleOpen(benchmark::State& state) {
    const CachedBundle& cached = Cached();
    std::size_t loads = 0;
    for (auto _ : state) {
        auto bundle = Engine::AssetBundle::LoadFromFile(cached.path);
        auto asset = bundle->LoadAsset<Engine::TextAsset>("SkinSO");
        if (!asset) throw std::runtime_error("no asset");
        benchmark::DoNotOptimize(asset);
        bundle->Unload(false);
        if (++loads % 1024 == 0) Engine::Resources::UnloadUnusedAssets();
    }
    Engine::Resources::UnloadUnusedAssets();
}
BENCHMARK(BM_PlainBundleOpen);

void BM_CacheHit(benchmark::State& state) {
    Engine::Runtime runtime;
    const CachedBundle& cached = Cached();
    std::size_t loads = 0;
    for (auto _ : state) {
        std::shared_ptr<Engine::TextAsset> got;
        auto task = SimpleAssetBundleManager::GetSthByAssetBundle<Engine::TextAsset>(
            cached.location, "SkinSO", [&got](std::shared_ptr<Engine::TextAsset> a) { got = a; });
        // A hit never waits: the task has finished when the call returns.
        if (!task.IsCompleted() || !got) throw std::runtime_error("not a cache hit");
        benchmark::DoNotOptimize(got);
        if (++loads % 1024 == 0) Engine::Resources::UnloadUnusedAssets();
    }
    Engine::Resources::UnloadUnusedAssets();
}
BENCHMARK(BM_CacheHit);

} // namespace
