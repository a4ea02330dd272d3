// Feeds arbitrary bytes to the city database reader as a mapped file: every city it accepts is
// read with its names, country, region and zone, and the nearest cities of a few points are
// asked; a record that names anything outside the file must be refused, never read.

#include "Core/Environment/CCityGeoLocationManager.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>
#include <fstream>
#include <string>

using namespace zelkcore;
using Info = CCityGeoLocationManager::GeoLocationDataBaseInfo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (quillofuzz::scratchFolder() / "CitiesDataBase.dat").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Info db;
    if (!db.init(path))
        return 0;
    const uint64_t count = std::min<uint64_t>(db.cityCount(), 4096);
    for (uint64_t i = 0; i < count; ++i) {
        CCityGeoLocationManager::City city;
        db.getCityByIndex("a", i, city);
    }
    std::vector<CCityGeoLocationManager::City> cities;
    for (float lon : {-180.0f, 0.0f, 180.0f})
        db.nearestCitiesAtLocation({lon, 45.0f}, cities);
    db.getCitiesSortedByRelevance("e", {0, 1, 2, 1u << 20}, cities);
    return 0;
}
