// Writes the application's city database from tzdata's zone.tab and iso3166.tab: one city per
// zone line, named after the zone's last component, with the zone's country and no region.
//   quillo_citydb <zone.tab> <iso3166.tab> <output>

#include "CityDataBaseWriter.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Empty fields between tabs are kept, so column positions hold; an empty line gives an empty
// vector.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string piece;
    while (std::getline(in, piece, '\t'))
        out.push_back(piece);
    return out;
}

// ISO 6709 "+DDMM[SS]" or "+DDDMM[SS]" as degrees.
bool parseCoordinate(const std::string& text, int degreeDigits, float& out) {
    // The shortest latitude has 5 characters and the shortest longitude 6. With the sign checked
    // here and the rest checked as digits below, std::stod cannot throw on these pieces.
    if (text.size() < size_t(1 + degreeDigits + 2) || (text[0] != '+' && text[0] != '-'))
        return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    const double degrees = std::stod(text.substr(1, size_t(degreeDigits)));
    const double minutes = std::stod(text.substr(1 + size_t(degreeDigits), 2));
    // For latitude "+513030" the seconds start at index 5, giving 51 + 30/60 + 30/3600, about
    // 51.5083.
    const double seconds = text.size() >= size_t(1 + degreeDigits + 4) ? std::stod(text.substr(3 + size_t(degreeDigits), 2)) : 0.0;
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    // The sign is read from the text and applied to the whole sum: "-0030" must give -0.5, though
    // its degrees part is zero.
    out = float(text[0] == '-' ? -value : value);
    return true;
}

bool parseLocation(const std::string& text, float& latitude, float& longitude) {
    // The search starts at 1 to pass over the latitude's own sign, so "+4230+00131" splits at 5
    // into "+4230" and "+00131".
    const size_t split = text.find_first_of("+-", 1);
    if (split == std::string::npos)
        return false;
    const std::string lat = text.substr(0, split), lon = text.substr(split);
    return parseCoordinate(lat, 2, latitude) && parseCoordinate(lon, 3, longitude);
}

std::string cityName(const std::string& zone) {
    // Without a slash, rfind returns npos and adding 1 wraps to 0, which keeps the whole zone
    // name.
    std::string name = zone.substr(zone.rfind('/') + 1);
    for (char& c : name)
        if (c == '_')
            c = ' ';
    // A name with a comma is quoted so that it stays one name.
    if (name.find(',') != std::string::npos)
        name = "\"" + name + "\"";
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s zone.tab iso3166.tab output\n", argv[0]);
        return 2;
    }
    quillocitydb::CityDataBase db;
    std::map<std::string, uint32_t> countryIndex;
    std::ifstream countries(argv[2]);
    for (std::string line; std::getline(countries, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = fields(line);
        if (f.size() < 2)
            continue;
        // The index is taken before the push, so it equals the name's position in db.countries.
        countryIndex[f[0]] = uint32_t(db.countries.size());
        db.countries.push_back(f[1]);
    }
    std::ifstream zones(argv[1]);
    std::map<std::string, uint32_t> zoneIndex;
    for (std::string line; std::getline(zones, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = fields(line);
        quillocitydb::CityRecord city;
        // The size test must come first, as it guards f[1] here and f[2] below.
        if (f.size() < 3 || !parseLocation(f[1], city.latitude, city.longitude)) {
            std::fprintf(stderr, "%s: unreadable line: %s\n", argv[1], line.c_str());
            return 1;
        }
        const auto country = countryIndex.find(f[0]);
        if (country == countryIndex.end()) {
            std::fprintf(stderr, "%s: unknown country %s\n", argv[1], f[0].c_str());
            return 1;
        }
        // A zone already seen keeps its first index and is not stored again.
        auto [zone, added] = zoneIndex.try_emplace(f[2], uint32_t(db.zones.size()));
        if (added)
            db.zones.push_back(f[2]);
        // The region stays at -1, which bytes() packs as ones in the top 13 bits.
        city.country = country->second;
        city.zone = zone->second;
        city.names = cityName(f[2]);
        db.cities.push_back(city);
    }
    // bytes() masks the country to 9 bits and the zone to 10, so the highest indexes that fit are
    // 511 and 1023; larger ones would silently wrap to another entry.
    if (db.countries.empty() || db.zones.empty() || db.countries.size() > 512 || db.zones.size() > 1024) {
        std::fprintf(stderr, "unusable tables: %zu countries, %zu zones\n", db.countries.size(), db.zones.size());
        return 1;
    }
    // The format asks for at least one region; tzdata has none, so one empty name stands in.
    db.regions.push_back("");
    // Binary mode prevents newline translation, which would shift the bytes that the stored
    // offsets point to.
    std::ofstream out(argv[3], std::ios::binary);
    const std::string bytes = db.bytes();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
