#pragma once
// Pelk::AssetBundles::AssetCacheConfig: the asset-bundle cache's cleaning switches and limits from
// the app configuration. Each getter has one default for a missing key and another for a value
// that does not read (that error is reported through the error funnel):
//   IsCleanAssetCacheWithSpace      "il_clean_space"       bool   missing true  error false
//   IsCleanAssetCacheWithFileCount  "il_clean_file_count"  bool   missing false error false
//   CheckSpaceNum                   "il_clean_csmb"        int    missing 300   error 300
//   CleanAssetBundleFileMaxCount    "il_clean_asset_max"   int    missing 40    error 30
//   CleanAssetBundleFileMinCount    "il_clean_asset_min"   int    missing 8     error 1
//   OnceCleanNum                    "il_clean_once_num"    int    missing 15    error 15
// Booleans are the text "true" or "false" in any case with white space around; numbers are read
// as floating point and truncated toward zero. Main thread only.
#include <cstdint>

namespace Pelk::AssetBundles {

class AssetCacheConfig {
public:
    static bool IsCleanAssetCacheWithSpace();
    static bool IsCleanAssetCacheWithFileCount();
    static int32_t CheckSpaceNum();
    static int32_t CleanAssetBundleFileMaxCount();
    static int32_t CleanAssetBundleFileMinCount();
    static int32_t OnceCleanNum();
};

} // namespace Pelk::AssetBundles
