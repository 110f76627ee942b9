#pragma once
// The cacher front's tests: the in-process game server serving files with scripted caching headers,
// the front made in the test's runtime, and helpers that load a request and run frames until it is
// called back.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/GameServer.h"
#include "src/webcache/BytesRequest.h"
#include "src/webcache/Request.h"
#include "src/webcache/WebCacher.h"
#include "tests/src/webcache/TiersFixture.h"
#include "tests/support/NetworkPump.h"

namespace WebCacheTest {

// What one completion callback reported.
struct Called {
    bool success = false;
    std::int64_t code = -1;
    std::string error;
    Brask::Tools::UWebCache::ESourceType source = Brask::Tools::UWebCache::ESourceType::None;
    std::shared_ptr<Brask::Tools::UWebCache::RequestData> data;
};

class FrontTestBase : public TiersTestBase {
protected:
    void SetUp() override {
        TiersTestBase::SetUp();
        server_.Start();
    }
    void TearDown() override {
        server_.Stop();
        TiersTestBase::TearDown();
    }

    std::string Url(const std::string& name) const {
        return "http://" + server_.endpoint() + PomvexServer::FileRoute::PathOf(name);
    }
    void Serve(const std::string& name, std::string body, std::string cacheControl = {},
               std::string etag = {}, std::string lastModified = {}, std::string expires = {}) {
        PomvexServer::ServedFile file;
        file.body = std::move(body);
        file.cacheControl = std::move(cacheControl);
        file.etag = std::move(etag);
        file.lastModified = std::move(lastModified);
        file.expires = std::move(expires);
        server_.files().Put(name, std::move(file));
    }
    std::vector<PomvexServer::RecordedRequest> Seen(const std::string& name) const {
        return server_.Requests(PomvexServer::FileRoute::PathOf(name));
    }

    Brask::Tools::UWebCache::WebCacher& Front() {
        auto* front = Brask::Tools::UWebCache::WebCacher::Instance();
        EXPECT_NE(front, nullptr);
        return *front;
    }

    // Records the request's callbacks into `called` (one entry per callback).
    template <class R>
    std::shared_ptr<R> Make(const std::string& url, std::vector<Called>& called) {
        auto request = std::make_shared<R>(url);
        request->SetCallback([&called](Brask::Tools::UWebCache::Request& r, bool success,
                                       std::int64_t code, const std::string& error) {
            called.push_back({success, code, error, r.SourceType(), r.Data});
        });
        return request;
    }

    // Runs frames until the condition holds (false after the wall-clock limit).
    bool Pump(const std::function<bool()>& done, double seconds = 5.0) {
        return TestSupport::PumpUntil(runtime_, done, seconds);
    }

    // Loads a fresh bytes request of the URL with the given flags and waits for its callback.
    template <class R = Brask::Tools::UWebCache::BytesRequest>
    std::optional<Called> LoadOnce(const std::string& url, bool memory = true, bool disk = true,
                                   std::int32_t timeout = 10) {
        std::vector<Called> called;
        auto request = Make<R>(url, called);
        request->Load(memory, disk, timeout);
        if (!Pump([&] { return !called.empty(); })) return std::nullopt;
        return called.front();
    }

    static std::string Text(const std::shared_ptr<Brask::Tools::UWebCache::RequestData>& data) {
        if (!data) return "<none>";
        if (auto* bytes = data->DataAs<Brask::Tools::UWebCache::ByteArray>())
            return std::string(bytes->begin(), bytes->end());
        if (auto* text = data->DataAs<std::string>()) return *text;
        return "<other>";
    }

    // Moves the cache's wall clock only (expiry), not the frames.
    void Later(std::chrono::seconds seconds) { now_ += seconds; }

    PomvexServer::GameServer server_{{}};
};

} // namespace WebCacheTest
