#pragma once
// Fixtures a benchmark program shares between its cases: made on first use and released at the
// end of main, while the toolkit, the engine and their own statics are all still there. A fixture
// left to the program's exit goes after some of them, and one that is never released leaves its
// temporary home behind. A program using them ends with QUILLO_BENCHMARK_MAIN(); in place of the
// benchmark library's own main.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillobench {

inline std::vector<std::function<void()>>& sharedFixtureReleases() {
    static std::vector<std::function<void()>> releases;
    return releases;
}

// The program's one T, made on the first call.
template <class T>
T& sharedFixture() {
    static std::unique_ptr<T> instance;
    if (!instance) {
        instance = std::make_unique<T>();
        sharedFixtureReleases().push_back([] { instance.reset(); });
    }
    return *instance;
}

// The fixtures in the reverse order of their making.
inline void releaseSharedFixtures() {
    std::vector<std::function<void()>>& releases = sharedFixtureReleases();
    while (!releases.empty()) {
        std::function<void()> release = std::move(releases.back());
        releases.pop_back();
        release();
    }
}

} // namespace quillobench

#define QUILLO_BENCHMARK_MAIN()                                                                                        \
    int main(int argc, char** argv) {                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                        \
            return 1;                                                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        quillobench::releaseSharedFixtures();                                                                          \
        return 0;                                                                                                      \
    }                                                                                                                  \
    int main(int, char**)
