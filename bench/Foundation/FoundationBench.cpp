/*
 * Times making a GUID, turning one into its two text forms and back, and formatting two numbers
 * into a string.
 */
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXFormatString.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CreateGuid(benchmark::State& state) {
    _GUID guid;
    for (auto _ : state) {
        ZelkCreateGuid(&guid);
        benchmark::DoNotOptimize(guid);
    }
}
BENCHMARK(BM_CreateGuid);

void BM_GuidTextRoundTrip(benchmark::State& state) {
    _GUID guid;
    ZelkCreateGuid(&guid);
    // Room for the 38 characters of a braced hexadecimal GUID and the 22 of its IFC form, each
    // with the closing null.
    char text16[39], text64[23];
    for (auto _ : state) {
        getString16FromGuid(guid, text16, sizeof text16);
        getGuidFromString16(text16, &guid);
        getString64FromGuid(guid, text64, sizeof text64);
        getGuidFromString64(text64, &guid);
        benchmark::DoNotOptimize(guid);
    }
}
BENCHMARK(BM_GuidTextRoundTrip);

void BM_CXFormatString(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CXFormatString("%.3f m x %.3f m", 3.25, 4.5));
}
BENCHMARK(BM_CXFormatString);

} // namespace
