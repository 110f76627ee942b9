#pragma once
// DiskCacheInfo: the disk index document. Only `files` is stored; `_files` is the lookup over the same
// entries, rebuilt from `files` after every load and collection. Main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/webcache/DiskCacheFileInfo.h"

namespace Brask::Tools::UWebCache {

struct DiskCacheInfo {
    std::vector<std::shared_ptr<DiskCacheFileInfo>> files;
    std::map<std::string, std::shared_ptr<DiskCacheFileInfo>> _files;

    // Rebuilds the lookup from the list. False (and the lookup left partial) when a key repeats.
    bool RebuildMap() {
        _files.clear();
        for (const auto& file : files) {
            if (!file || !_files.emplace(file->key, file).second) return false;
        }
        return true;
    }
};

} // namespace Brask::Tools::UWebCache
