// The Authorization value of a signed request (8 parameters: the six protocol ones and two of
// the request), next to the bare HMAC-SHA1 over the same signature base strings.
#include "Plugins/social-nets-uploader/TwitterOAuth.h"

#include "Core/Foundation/Text/CXStringFunctions.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zelkcore;

namespace {

constexpr int kValues = 10000;

struct Requests {
    Requests() : oauth("xvz1evFS4wEEPTGEFPHBog", "kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw") {
        for (int i = 0; i < kValues; ++i) {
            protocol.push_back({{"oauth_consumer_key", oauth.consumerKey},
                                {"oauth_nonce", "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg" + std::to_string(i)},
                                {"oauth_signature_method", "HMAC-SHA1"},
                                {"oauth_timestamp", std::to_string(1318622958 + i)},
                                {"oauth_token", "370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb"},
                                {"oauth_version", "1.0"}});
            auto all = request;
            all.insert(protocol.back().begin(), protocol.back().end());
            bases.push_back(oauth.signatureBaseString("POST", kUrl, all));
        }
    }
    static constexpr const char* kUrl = "https://api.example.com/1.1/statuses/update_with_media.json";
    TwitterOAuthImpl oauth;
    const OAuth::StringMap request = {{"include_entities", "true"}, {"status", "A new kitchen, with the island"}};
    std::vector<OAuth::StringMap> protocol;
    std::vector<std::string> bases;
};

Requests& requests() {
    static Requests made;
    return made;
}

void BM_AuthorizationValues(benchmark::State& state) {
    Requests& r = requests();
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            std::string header;
            r.oauth.authorizeRequest("POST", Requests::kUrl, "LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE", r.request,
                                     r.protocol[size_t(i)], header);
            benchmark::DoNotOptimize(header);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_BareHmacOverTheSameBaseStrings(benchmark::State& state) {
    Requests& r = requests();
    const std::string key = r.oauth.signingKey("LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE");
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i)
            benchmark::DoNotOptimize(signHmacSha1Base64(r.bases[size_t(i)], key));
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

} // namespace

BENCHMARK(BM_AuthorizationValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHmacOverTheSameBaseStrings)->Unit(benchmark::kMillisecond);
