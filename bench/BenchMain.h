#pragma once
// Fixtures a benchmark program shares between its cases: made on first use and released at the
// end of main, while the toolkit, the engine and their own statics are all still there. A fixture
// left to the program's exit goes after some of them, and one that is never released leaves its
// temporary home behind. A program using them ends with QUILLO_BENCHMARK_MAIN(); in place of the
// shared main. Either main ends with a failing status when a run reported an error: a benchmark
// that could not measure fails the pass.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillobench {

// Hands every report on to the display and notes whether a run ended with an error
// (SkipWithError).
class ErrorWatchingReporter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorWatchingReporter(benchmark::BenchmarkReporter& display) : m_display(display) {}
    bool ReportContext(const Context& context) override { return m_display.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_anyError = m_anyError || run.error_occurred;
        m_display.ReportRuns(runs);
    }
    void Finalize() override { m_display.Finalize(); }
    bool anyError() const { return m_anyError; }

private:
    benchmark::BenchmarkReporter& m_display;
    bool m_anyError = false;
};

// Runs the benchmarks the command line chose, shown as the library's own display shows them
// (it keeps that display for the program's life); false when a run reported an error.
inline bool runSpecifiedBenchmarks() {
    ErrorWatchingReporter watching(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&watching);
    return !watching.anyError();
}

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
        const bool measured = quillobench::runSpecifiedBenchmarks();                                                   \
        benchmark::Shutdown();                                                                                         \
        quillobench::releaseSharedFixtures();                                                                          \
        return measured ? 0 : 1;                                                                                       \
    }                                                                                                                  \
    int main(int, char**)
