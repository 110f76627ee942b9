/*
 * Reuses one easy handle and one string for all iterations; libcurl passes each piece of a reply
 * to Keep, which appends it.
 */
#include "bench/net/BareCurlGet.h"

#include <curl/curl.h>

namespace Bench {

namespace {

// Returns the full byte count, since libcurl fails the transfer when fewer bytes are reported as
// taken.
size_t Keep(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

void BareCurlGetLoop(benchmark::State& state, const std::string& url) {
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("transfer failed");
        benchmark::DoNotOptimize(body.data());
    }
    curl_easy_cleanup(easy);
}

} // namespace Bench
