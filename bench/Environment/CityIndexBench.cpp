// The location dialog's name search: the prefix "san" over an index of 100,000 generated cities,
// to the first 100 results, next to the same full-text query run by SQLite alone on that file.
#include "Core/Environment/CCityGeoLocationManager.h"
#include "scripts/citydb/CityDataBaseWriter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace {

using zelkcore::CCityGeoLocationManager;

// Writes the generated city file into a temporary folder and has the manager build its index
// there.
struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() / "quillo-city-bench";
        // Clears what an earlier run may have left, so the index is built from this run's cities.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        quillocitydb::CityDataBase db;
        db.countries = {"Land"};
        db.zones = {"Europe/Paris"};
        db.regions = {"Region"};
        const char* stems[] = {"San", "Santa", "Sankt", "Port", "New", "Old", "Lake", "Mount"};
        // Three of the eight stems begin with "San", so 37,500 of the 100,000 names match the
        // prefix. City 10, for example, takes stem 10 % 8 = 2 and becomes "Sankt Town10" at -80,
        // -170.
        for (int i = 0; i < 100000; ++i)
            db.cities.push_back({float(i % 180 - 90), float(i % 360 - 180),
                                 std::string(stems[i % 8]) + " Town" + std::to_string(i), 0, 0, -1});
        const std::string bytes = db.bytes();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before init reads it.
        std::ofstream((folder / "CitiesDataBase.dat").string(), std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
        manager.init((folder / "CitiesDataBase.dat").string(), (folder / "CityIndex.sqlite").string());
        // Both benchmarks need the finished index: one searches it through the manager, the other
        // opens its file directly.
        manager.waitForIndex();
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    CCityGeoLocationManager manager;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ManagerSearch(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<CCityGeoLocationManager::City> cities;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later passes can reuse its storage.
        cities.clear();
        f.manager.searchCities("san", cities);
        benchmark::DoNotOptimize(cities.data());
    }
    state.counters["results"] = double(cities.size());
}

// The same query by SQLite alone: the hits' identifiers, as many as the manager ranks.
void BM_SqliteAlone(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2((f.folder / "CityIndex.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // Prepared once, outside the timing. ORDER BY rank makes SQLite rank the matches before LIMIT
    // cuts them to 1000.
    sqlite3_prepare_v2(db, "SELECT rowid FROM cities WHERE cities MATCH '\"san\"*' ORDER BY rank LIMIT 1000", -1, &statement, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        // Rewinds the statement so the next pass runs the query again from its first row.
        sqlite3_reset(statement);
    }
    state.counters["results"] = double(rows);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_ManagerSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAlone)->Unit(benchmark::kMillisecond);
