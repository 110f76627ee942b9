// Every reader of a document from outside the program (replies, socket frames, bundle tables,
// manifests, cached indexes and catalogues) takes a text of the shape it expects, and refuses the
// same text with one member nested far deeper than any document of ours, before anything copies it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/AssetManifest.h"
#include "engine/json/Json.h"
#include "engine/render/SkeletonData.h"
#include "engine/render/SpriteAtlas.h"
#include "src/assets/BuildInAssetSOCenter.h"
#include "src/net/HTTPResponse.h"
#include "src/net/ServerMessageModel.h"
#include "src/webcache/DiskCacher.h"

namespace {

// Whether the reader accepts the text; a reader that throws on bad input refuses it.
using Reader = std::function<bool(const std::string&)>;

bool Accepts(const Reader& reader, const std::string& text) {
    try {
        return reader(text);
    } catch (const std::exception&) {
        return false;
    }
}

TEST(DeepDocumentTest, EveryReaderOfOutsideDocumentsRefusesOneNestedTooDeep) {
    const struct {
        const char* name;
        std::string head; // the document up to its extra member's value
        Reader reader;
    } readers[] = {
        {"socket frame", R"({"type":"s_ack","client_id":"c1","payload":{},"extra":)",
         [](const std::string& text) {
             return Game::WebSocket::ServerMessageModel::Parse(text).has_value();
         }},
        {"HTTP reply", R"({"status":0,"data":{},"extra":)",
         [](const std::string& text) {
             return Pelk::Network::HTTPResponse<Engine::Json>::Parse(text).has_value();
         }},
        {"bundle table", R"({"assets":[],"extra":)",
         [](const std::string& text) {
             Engine::AssetBundleTable table;
             std::string error;
             return Engine::AssetBundleFormat::ParseTable(
                 reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                 Engine::AssetBundleFormat::kPreambleSize + text.size(), table, error);
         }},
        {"asset manifest", R"({"assets":[],"extra":)",
         [](const std::string& text) {
             Engine::AssetManifest::Parse(text, ".", "manifest");
             return true;
         }},
        {"skeleton", R"({"animations":[],"extra":)",
         [](const std::string& text) {
             return Engine::SkeletonData::FromJson(text, Engine::SpriteAtlas{}) != nullptr;
         }},
        {"built-in asset catalogue", R"({"buildInAssets":{},"extra":)",
         [](const std::string& text) {
             return BuildInAssetSOCenter::FromText(text) != nullptr;
         }},
        {"web cache index", R"({"files":[],"extra":)",
         [](const std::string& text) {
             return Brask::Tools::UWebCache::DiskCacher::ReadIndex(text).has_value();
         }},
    };
    constexpr std::size_t kDeep = 100000;
    const std::string shallow = "[[[1]]]";
    const std::string deep = std::string(kDeep, '[') + std::string(kDeep, ']');
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(Accepts(r.reader, r.head + shallow + "}"));
        EXPECT_FALSE(Accepts(r.reader, r.head + deep + "}"));
    }
}

} // namespace
