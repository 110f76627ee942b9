/*
 * Holds payloads in memory as a list of key and data pairs, searched from the front. Cache puts a
 * payload in and sets a replaced one aside in _retired while it is still used; Dispatch answers a
 * request straight from the list. Collect, which Update runs on a timer, disposes of retired
 * payloads that are no longer used, then drops expired entries and, if the rest is still too
 * large, those with the lowest hit time. Both passes spare entries that are locked or have a
 * positive tick.
 */
#include "src/webcache/MemoryCacher.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "engine/assets/Resources.h"
#include "src/webcache/CacherSettings.h"
#include "src/webcache/Request.h"
#include "src/webcache/Utils.h"

namespace Brask::Tools::UWebCache {

namespace {

bool Evictable(const RequestData& data) { return data.Tick() <= 0 && !data.Locked(); }

std::int32_t ExpiresOf(const RequestData& data) {
    // Without metadata the expiry is 0, which makes the payload stale at any positive cache time.
    return data.CacheInfo ? data.CacheInfo->expires : 0;
}

} // namespace

std::vector<MemoryCacher::Entry>::iterator MemoryCacher::Find(const std::string& key) {
    return std::find_if(_cacheDatas.begin(), _cacheDatas.end(),
                        [&](const Entry& e) { return e.first == key; });
}

std::vector<MemoryCacher::Entry>::const_iterator MemoryCacher::Find(const std::string& key) const {
    return std::find_if(_cacheDatas.begin(), _cacheDatas.end(),
                        [&](const Entry& e) { return e.first == key; });
}

bool MemoryCacher::HasKey(const std::string& key) const { return Find(key) != _cacheDatas.end(); }

bool MemoryCacher::IsInTime(const std::string& key) const {
    auto it = Find(key);
    // The bound is exclusive, unlike the disk tier's: an entry expiring at 1000 is already out of
    // time at 1000.
    return it != _cacheDatas.end() && Utils::NowCacheTime() < ExpiresOf(*it->second);
}

std::shared_ptr<RequestData> MemoryCacher::Get(const std::string& key) const {
    auto it = Find(key);
    return it == _cacheDatas.end() ? nullptr : it->second;
}

void MemoryCacher::Cache(const std::string& key, std::shared_ptr<RequestData> data) {
    if (!data) return;
    data->Refresh();
    auto it = Find(key);
    if (it == _cacheDatas.end()) {
        _cacheDatas.emplace_back(key, std::move(data));
        return;
    }
    std::shared_ptr<RequestData> replaced = std::exchange(it->second, std::move(data));
    // Caching the same payload again must not dispose of it, as the list still holds it.
    if (replaced == it->second) return;
    // A payload in use cannot be disposed of under its users, so it waits in _retired for
    // DisposeRetired.
    if (replaced->Used())
        _retired.push_back(std::move(replaced));
    else
        replaced->Dispose();
}

void MemoryCacher::RemoveKey(const std::string& key) {
    auto it = Find(key);
    // A positive tick leaves the entry in place, so the key may still be there after this call.
    if (it == _cacheDatas.end() || it->second->Tick() > 0) return;
    it->second->Dispose();
    _cacheDatas.erase(it);
}

void MemoryCacher::Dispatch(Request& request) {
    request.OnProgress(1);
    request.SetResponseRaw({});
    // The key should be cached when this is called: Get gives null for an unknown one, and success
    // is reported either way.
    request.Data = Get(request.Key());
    request.SetSourceType(ESourceType::Memory);
    request.OnCallback(true, 0, "");
}

std::int64_t MemoryCacher::GetTotalRawSize() const {
    std::int64_t total = 0;
    for (const auto& [key, data] : _cacheDatas) total += data->Size();
    return total;
}

std::int64_t MemoryCacher::GetTotalCacheSize() const {
    std::int64_t total = 0;
    for (const auto& [key, data] : _cacheDatas) total += data->MemorySize;
    return total;
}

void MemoryCacher::DisposeRetired() {
    std::erase_if(_retired, [](const std::shared_ptr<RequestData>& data) {
        if (data->Used()) return false;
        data->Dispose();
        return true;
    });
}

void MemoryCacher::Collect(bool all, bool checkCacheSize) {
    // Runs before the size check, so retired payloads are freed even when the collection ends
    // there.
    DisposeRetired();
    const std::int64_t total = GetTotalCacheSize();
    if (checkCacheSize && !all && total <= CacherSettings::MaxMemoryCacheSize) return;

    const std::int32_t now = Utils::NowCacheTime();
    std::erase_if(_cacheDatas, [&](const Entry& e) {
        const RequestData& data = *e.second;
        // The all flag lifts the expiry test but not the Evictable one, and an expiry equal to now
        // still counts as fresh.
        if (!Evictable(data) || (!all && ExpiresOf(data) >= now)) return false;
        e.second->Dispose();
        return true;
    });

    if (CacherSettings::MaxMemoryCacheSize >= 0 &&
        GetTotalCacheSize() > CacherSettings::MaxMemoryCacheSize) {
        std::vector<std::shared_ptr<RequestData>> candidates;
        for (const auto& [key, data] : _cacheDatas)
            if (Evictable(*data)) candidates.push_back(data);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a->HitTime() < b->HitTime(); });
        // At most half of the entries go, by count and not by bytes: with 9 left and 6 evictable,
        // 9 / 2 = 4 go.
        candidates.resize(std::min(candidates.size(), _cacheDatas.size() / 2));
        std::erase_if(_cacheDatas, [&](const Entry& e) {
            if (std::find(candidates.begin(), candidates.end(), e.second) == candidates.end())
                return false;
            e.second->Dispose();
            return true;
        });
    }

    // Assets kept from bundles unloaded above go once nothing else holds them; textures and
    // clips free themselves with their last holder.
    Engine::Resources::UnloadUnusedAssets();
    if (CacherSettings::ShowDebugInfo) {
        const std::int64_t left = GetTotalCacheSize();
        char line[160];
        std::snprintf(line, sizeof line, "MemoryCacher:collect %gM of %gM, left %g",
                      static_cast<double>(Utils::ByteToM(total - left)),
                      static_cast<double>(Utils::ByteToM(total)),
                      static_cast<double>(Utils::ByteToM(left)));
        std::cout << line << std::endl;
    }
}

void MemoryCacher::Update() {
    if (CacherSettings::MemoryAutoGCTime >= 0 &&
        _timer.Elapsed() >= CacherSettings::MemoryAutoGCTime) {
        // With the size check on, expired entries stay as long as the total is within the limit.
        Collect(false, true);
        _timer.Start();
    }
}

} // namespace Brask::Tools::UWebCache
