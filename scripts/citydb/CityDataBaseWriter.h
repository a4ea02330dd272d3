#pragma once

// Writes the city database file: a 16-byte header ("CDB2", country, zone, region and city
// counts), three tables of string offsets, 16-byte city records and NUL-terminated strings.
// The build's tool and the tests' fixtures share it.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quillocitydb {

struct CityRecord {
    float latitude = 0.0f;
    float longitude = 0.0f;
    std::string names;  // comma-separated, main name first; a quoted name may hold commas
    uint32_t country = 0;
    uint32_t zone = 0;
    int32_t region = -1; // -1: no region
};

struct CityDataBase {
    std::vector<std::string> countries;
    std::vector<std::string> zones;
    std::vector<std::string> regions;
    std::vector<CityRecord> cities;

    std::string bytes() const {
        std::string out;
        const auto put32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(char((v >> (8 * i)) & 0xff));
        };
        const auto put16 = [&out](uint16_t v) {
            out.push_back(char(v & 0xff));
            out.push_back(char(v >> 8));
        };
        const auto putFloat = [&](float f) {
            uint32_t v = 0;
            std::memcpy(&v, &f, 4);
            put32(v);
        };
        out += "CDB2";
        put16(uint16_t(countries.size()));
        put16(uint16_t(zones.size()));
        put32(uint32_t(regions.size()));
        put32(uint32_t(cities.size()));
        uint32_t stringsAt = uint32_t(16 + 4 * (countries.size() + zones.size() + regions.size()) + 16 * cities.size());
        std::string strings;
        const auto addString = [&](const std::string& s) {
            const uint32_t at = stringsAt + uint32_t(strings.size());
            strings += s;
            strings.push_back('\0');
            return at;
        };
        for (const auto* table : {&countries, &zones, &regions})
            for (const std::string& s : *table)
                put32(addString(s));
        for (const CityRecord& city : cities) {
            putFloat(city.latitude);
            putFloat(city.longitude);
            put32(addString(city.names));
            put32((city.country & 0x1ff) | ((city.zone & 0x3ff) << 9) | (uint32_t(city.region) << 19));
        }
        return out + strings;
    }
};

} // namespace quillocitydb
