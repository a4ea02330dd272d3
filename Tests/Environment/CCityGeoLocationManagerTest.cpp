// The city database: damaged files refused without a read past the mapping, display names with
// countries, regions and alternative names, the nearest cities, the name index and its rebuilds,
// and the database the build writes from tzdata.
#include "Core/Environment/CCityGeoLocationManager.h"

#include "Tests/Support/TemporaryFolder.h"
#include "scripts/citydb/CityDataBaseWriter.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>

namespace quillotest {
namespace {

using namespace zelkcore;
using Manager = CCityGeoLocationManager;
using quillocitydb::CityDataBase;
using quillocitydb::CityRecord;

// Three cities with latitude first, then longitude and names, and last the region index, where -1
// stands for no region. Odesa alone has a region, and two of the name lists hold a quoted name
// with a comma in it, so the tests below can tell a separator from a comma that belongs to a name.
CityDataBase smallDataBase() {
    CityDataBase db;
    db.countries = {"Ukraine", "Argentina", "Australia"};
    db.zones = {"Europe/Kyiv", "America/Argentina/Buenos_Aires", "Australia/Sydney"};
    db.regions = {"Odes\xE2\x80\x99ka Oblast\xE2\x80\x99"};
    db.cities = {
        {46.48f, 30.73f, "\xD0\x9E\xD0\xB4\xD0\xB5\xD1\x81\xD0\xB0, Odessa, \"Odessa, Ukraine\"", 0, 0, 0},
        {-34.60f, -58.45f, "Buenos Aires", 1, 1, -1},
        {-33.87f, 151.21f, "Sydney,\"Port Jackson, NSW\"", 2, 2, -1},
    };
    return db;
}

class CityDataBaseTest : public ::testing::Test {
protected:
    // Truncates what is there, so a second write to the same name replaces the database. The
    // stream is a temporary and closes at the end of its statement, so the bytes are in the file
    // before the path is returned.
    std::string write(const std::string& bytes, const char* name = "CitiesDataBase.dat") {
        const std::string path = (m_folder.path() / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    std::string indexPath() const { return (m_folder.path() / "index" / "CityIndex.sqlite").string(); }
    // Takes longitude first, the reverse of the order in a city record. The list starts with one
    // blank city, so an empty answer shows that the call cleared what it was given.
    std::vector<Manager::City> nearest(Manager& manager, float lon, float lat) {
        std::vector<Manager::City> cities{{}};
        manager.getNearestCitiesAtLocation({lon, lat}, cities);
        return cities;
    }
    TemporaryFolder m_folder;
};

// Overwrites four bytes in little-endian order: 4 becomes 04 00 00 00. The string does not grow,
// so the offset plus 4 must lie within it.
void put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
}

TEST_F(CityDataBaseTest, aDamagedFileIsRefusedOrAnswersNothingForTheDamagedCity) {
    const std::string good = smallDataBase().bytes();
    // 3 countries, 3 zones and 1 region: the records start at 16 + 4 * 7.
    const size_t records = 16 + 4 * 7;
    // A false `opens` means the whole file is refused. A true one with two cities means the file
    // opens and one of its three cities is left out of the answers.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool opens;
        size_t cities; // nearest cities answered
    };
    // A record takes 16 bytes: its names offset lies at +8 and its packed indexes at +12, with the
    // country from bit 0, the zone from bit 9 and the region from bit 19, where 0x1fff means no
    // region. The truncated table ends at 44 + 20 = 64, four bytes into the second record. Country
    // 0 is used by the first city alone, so a bad offset for it also costs one city.
    const Case cases[] = {
        {"a bad magic", [](std::string& b) { b[3] = '1'; }, false, 0},
        {"a zero region count", [](std::string& b) { put32(b, 8, 0); }, false, 0},
        {"a zero city count", [](std::string& b) { put32(b, 12, 0); }, false, 0},
        {"a header alone", [](std::string& b) { b.resize(16); }, false, 0},
        {"a truncated record table", [=](std::string& b) { b.resize(records + 20); }, false, 0},
        {"counts beyond the file", [](std::string& b) { put32(b, 12, 0x0fffffff); }, false, 0},
        {"strings without their last NUL", [](std::string& b) { b.back() = 'x'; }, false, 0},
        {"a names offset past the end", [=](std::string& b) { put32(b, records + 8, 0xfffffff0u); }, true, 2},
        {"a names offset into the tables", [=](std::string& b) { put32(b, records + 8, 4); }, true, 2},
        {"a country index beyond its table", [=](std::string& b) { put32(b, records + 12, 7u | (0u << 9) | (0x1fffu << 19)); }, true, 2},
        {"a zone index beyond its table", [=](std::string& b) { put32(b, records + 16 + 12, 1u | (9u << 9) | (0x1fffu << 19)); }, true, 2},
        {"a region index beyond its table", [=](std::string& b) { put32(b, records + 12, 0u | (0u << 9) | (5u << 19)); }, true, 2},
        {"a country offset past the end", [](std::string& b) { put32(b, 16, 0x7fffffffu); }, true, 2},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so that one damage cannot hide behind another.
        std::string bytes = good;
        c.damage(bytes);
        Manager manager;
        manager.init(write(bytes), indexPath());
        // Called for refused files too, so it has to return when no build was started.
        manager.waitForIndex();
        EXPECT_EQ(manager.isDataBaseInitialized(), c.opens) << c.what;
        EXPECT_EQ(nearest(manager, 0.0f, 0.0f).size(), c.cities) << c.what;
        std::vector<Manager::City> found;
        if (!c.opens) {
            EXPECT_FALSE(manager.searchCities("bue", found)) << c.what;
        }
    }
    Manager missing;
    missing.init((m_folder.path() / "none.dat").string(), indexPath());
    EXPECT_FALSE(missing.isInitialized());
    EXPECT_TRUE(nearest(missing, 0.0f, 0.0f).empty());
}

TEST_F(CityDataBaseTest, namesSplitAtCommasOutsideQuotesAndShowCountryAndRegion) {
    std::vector<std::string> names;
    // Blanks around a name go, the comma within quotes stays and the quotes are dropped, and the
    // empty part between the two commas gives no name.
    Manager::GeoLocationDataBaseInfo::splitCityNames(" Sydney , \"Port Jackson, NSW\",, x ", names);
    EXPECT_EQ(names, (std::vector<std::string>{"Sydney", "Port Jackson, NSW", "x"}));

    Manager::GeoLocationDataBaseInfo db;
    ASSERT_TRUE(db.init(write(smallDataBase().bytes())));
    Manager::City city;
    // The first argument is the typed text. When it is empty, the main name stands without an
    // alternative name.
    ASSERT_TRUE(db.getCityByIndex("", 1, city));
    EXPECT_EQ(city.mName, "Buenos Aires (Argentina)") << "no region: the country alone";
    EXPECT_EQ(city.mTimeZone, "America/Argentina/Buenos_Aires");
    // The text matches the start of a later word, "Jackson", whatever its case. The main name does
    // not match, so the matching name follows it in brackets.
    ASSERT_TRUE(db.getCityByIndex("jack", 2, city));
    EXPECT_EQ(city.mName, "Sydney(Port Jackson, NSW) (Australia)") << "the matching second name";
    ASSERT_TRUE(db.getCityByIndex("syd", 2, city));
    EXPECT_EQ(city.mName, "Sydney (Australia)") << "the main name matches: no other name";
    ASSERT_TRUE(db.getCityByIndex("", 0, city));
    EXPECT_EQ(city.mName, "\xD0\x9E\xD0\xB4\xD0\xB5\xD1\x81\xD0\xB0 (Ukraine/Odes\xE2\x80\x99ka Oblast\xE2\x80\x99)");
    EXPECT_FALSE(db.getCityByIndex("", 3, city)) << "an index at the city count";
}

TEST_F(CityDataBaseTest, theNearestCitiesComeNearestFirstAndOnlyInsideTheGlobe) {
    CityDataBase db = smallDataBase();
    // Two cities about 2 km apart near the pole, and a ring of others.
    db.cities.push_back({89.0f, 0.0f, "Near", 0, 0, -1});
    db.cities.push_back({89.0f, 0.9f, "Nearer", 0, 0, -1});
    // Latitudes run from -80 to 69 and longitudes from -170 to 128. With the five cities above
    // that makes 155, more than the 100 that an answer may hold.
    for (int i = 0; i < 150; ++i)
        db.cities.push_back({float(-80 + i), float(-170 + 2 * i), "Ring " + std::to_string(i), 0, 0, -1});
    Manager manager;
    manager.init(write(db.bytes()), indexPath());
    ASSERT_TRUE(manager.isDataBaseInitialized());

    // From longitude 0.3 the two cities are 0.3 and 0.6 degrees of longitude away, which at
    // latitude 89 is about 0.6 and 1.2 km. The cosines of those angles are less than 2e-8 short of
    // 1, so as floats both would round to 1 and the order would be lost.
    std::vector<Manager::City> cities = nearest(manager, 0.3f, 89.0f);
    ASSERT_EQ(cities.size(), 100u) << "at most 100";
    EXPECT_EQ(cities[0].mName, "Near (Ukraine)");
    EXPECT_EQ(cities[1].mName, "Nearer (Ukraine)");
    EXPECT_EQ(nearest(manager, 0.6f, 89.0f)[0].mName, "Nearer (Ukraine)") << "double precision tells them apart";

    // The limits themselves belong to the globe, while half a degree beyond them answers nothing.
    // NaN needs its own check because it compares false with both limits.
    EXPECT_EQ(nearest(manager, 180.0f, 90.0f).size(), 100u);
    EXPECT_EQ(nearest(manager, -180.0f, -90.0f).size(), 100u);
    EXPECT_TRUE(nearest(manager, 180.5f, 0.0f).empty());
    EXPECT_TRUE(nearest(manager, 0.0f, -90.5f).empty());
    EXPECT_TRUE(nearest(manager, std::nanf(""), 0.0f).empty());
    EXPECT_TRUE(nearest(manager, INFINITY, 0.0f).empty());

    Manager few;
    // The first manager is still alive with its database open, so this one gets a file of its own.
    few.init(write(smallDataBase().bytes(), "few.dat"), indexPath());
    cities = nearest(few, -58.0f, -34.0f);
    ASSERT_EQ(cities.size(), 3u) << "fewer than 100: all of them";
    EXPECT_EQ(cities[0].mName, "Buenos Aires (Argentina)");
}

TEST_F(CityDataBaseTest, aPlaceTakesTheZoneOfItsNearestCity) {
    const std::string path = write(smallDataBase().bytes());
    // No manager and no index take part: the call gets the path of the database itself. Longitude
    // 200 is off the globe and gives an empty zone, the same answer as a missing or damaged file
    // below.
    const struct {
        float lon, lat;
        const char* zone;
    } cases[] = {
        {30.0f, 46.0f, "Europe/Kyiv"},
        {2.33f, 48.87f, "Europe/Kyiv"}, // far from every city of this database, the nearest still gives it
        {-60.0f, -30.0f, "America/Argentina/Buenos_Aires"},
        {150.0f, -30.0f, "Australia/Sydney"},
        {200.0f, 0.0f, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Manager::timeZoneOfNearestCity({c.lon, c.lat}, path), c.zone) << c.lon << ", " << c.lat;
    EXPECT_EQ(Manager::timeZoneOfNearestCity({2.33f, 48.87f}, (m_folder.path() / "none.dat").string()), "");
    EXPECT_EQ(Manager::timeZoneOfNearestCity({2.33f, 48.87f}, write("damaged", "damaged.dat")), "");
}

TEST_F(CityDataBaseTest, theIndexFindsTypedPrefixesAsLiteralWordsAndRanksByMatches) {
    CityDataBase db = smallDataBase();
    db.cities.push_back({10.0f, 10.0f, "Odense", 0, 0, 0}); // "ode" in the name and the region
    db.cities.push_back({10.0f, 10.0f, "NEAR(x) town, kx-wy*jz \"qv\"", 0, 0, -1});
    Manager manager;
    // The tiny index could be built before the first look: the build is held until then.
    std::promise<void> release;
    // The gate has to be set before `init`, which starts the build. A shared future can be copied,
    // so the lambda that holds it can be copied too.
    manager.setIndexBuildGate([held = release.get_future().share()] { held.wait(); });
    manager.init(write(db.bytes()), indexPath());
    std::vector<Manager::City> found;
    EXPECT_TRUE(manager.isBuildingIndex()) << "the index is built off the caller's thread";
    EXPECT_FALSE(manager.isInitialized()) << "not searchable while the index is built";
    EXPECT_FALSE(manager.searchCities("ode", found));
    release.set_value();
    manager.waitForIndex();
    ASSERT_TRUE(manager.isInitialized());

    // Both cities match, and the one with more matching names comes first: Odesa has two
    // alternative names and its region, Odense its own name and the region. Odesa's main name is
    // in Cyrillic and does not match, so "Odessa" is shown beside it.
    ASSERT_TRUE(manager.searchCities("ode", found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].mName, "\xD0\x9E\xD0\xB4\xD0\xB5\xD1\x81\xD0\xB0(Odessa) (Ukraine/Odes\xE2\x80\x99ka Oblast\xE2\x80\x99)")
        << "three names hold the text: first";
    EXPECT_EQ(found[1].mName, "Odense (Ukraine/Odes\xE2\x80\x99ka Oblast\xE2\x80\x99)");

    // These texts hold characters and a word that have a meaning in SQLite's full-text queries.
    // They must be taken as plain words, and in any order, as the last one shows.
    for (const char* text : {"NEAR(", "kx-wy", "\"qv\"", "jz*", "town NEAR(x"}) {
        // A search without hits leaves the list alone, so without this the previous text's city
        // would pass for a hit.
        found.clear();
        EXPECT_TRUE(manager.searchCities(text, found)) << text;
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found[0].mName.rfind("NEAR(x) town", 0), 0u) << found[0].mName;
    }
    found = {Manager::City{{}, "kept", ""}};
    EXPECT_TRUE(manager.searchCities("zzz", found));
    EXPECT_EQ(found.size(), 1u) << "no hits leave the list as it was";
    EXPECT_TRUE(manager.searchCities("\"*\" - ( ) :", found)) << "syntax alone is no query and no error";
    // Punctuation only separates words. Each word is quoted, which turns NEAR from an operator
    // into text, and the star after it makes it a prefix.
    EXPECT_EQ(Manager::CCityGeoLocationSearch::matchExpression("a\"b NEAR(c"), "\"a\"* AND \"b\"* AND \"NEAR\"* AND \"c\"*");
}

TEST_F(CityDataBaseTest, anUnfinishedIndexIsRemovedAndAChangedDataBaseRebuildsIt) {
    CityDataBase big = smallDataBase();
    // So many cities keep the build going long enough for the manager below to end in the middle
    // of it.
    for (int i = 0; i < 100000; ++i)
        big.cities.push_back({float(i % 180 - 90), float(i % 360 - 180), "Town " + std::to_string(i), 0, 0, -1});
    const std::string path = write(big.bytes());
    {
        Manager manager;
        manager.init(path, indexPath());
        EXPECT_TRUE(manager.isBuildingIndex());
    }
    EXPECT_FALSE(std::filesystem::exists(indexPath())) << "an index cut short is removed";
    {
        Manager manager;
        manager.init(path, indexPath());
        manager.waitForIndex();
        EXPECT_TRUE(manager.isInitialized());
    }
    {
        Manager manager;
        manager.init(path, indexPath());
        EXPECT_FALSE(manager.isBuildingIndex()) << "the same database opens the index it has";
        std::vector<Manager::City> found;
        // The words are prefixes, but 99999 is the highest number, so no longer number can match
        // as well.
        ASSERT_TRUE(manager.searchCities("town 99999", found));
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].mName, "Town 99999 (Ukraine)");
    }
    write(smallDataBase().bytes());
    Manager manager;
    std::promise<void> release;
    manager.setIndexBuildGate([held = release.get_future().share()] { held.wait(); });
    manager.init(path, indexPath());
    EXPECT_TRUE(manager.isBuildingIndex()) << "another database builds anew";
    release.set_value();
    manager.waitForIndex();
    std::vector<Manager::City> found;
    ASSERT_TRUE(manager.searchCities("bue", found));
    // Both databases hold Buenos Aires, so rows left over from the old index could show up here as
    // a second hit.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].mName, "Buenos Aires (Argentina)");
}

TEST(ShippedCityDataBase, holdsOneCityPerZoneLineOfTzdataEachWithAKnownZone) {
    // One city is expected for each line that is neither empty nor a comment. If the file cannot
    // be read the count stays 0 and the comparison below fails.
    std::ifstream zoneTab("/usr/share/zoneinfo/zone.tab");
    size_t lines = 0;
    for (std::string line; std::getline(zoneTab, line);)
        lines += !line.empty() && line[0] != '#';
    Manager::GeoLocationDataBaseInfo db;
    ASSERT_TRUE(db.init(Manager::defaultDataBasePath())) << Manager::defaultDataBasePath();
    ASSERT_EQ(db.cityCount(), lines);
    // Without this flag a database that lacks the city would skip the checks inside the loop and
    // still pass.
    bool buenosAires = false;
    for (uint64_t i = 0; i < db.cityCount(); ++i) {
        Manager::GeoLocationDataBaseInfo::CityData data;
        ASSERT_TRUE(db.getCityDataByIndex(i, data)) << i;
        // The lookup throws for a name that the time zone database does not know.
        EXPECT_NO_THROW(date::locate_zone(data.mTimeZone)) << data.mTimeZone;
        if (data.mNames.front() == "Buenos Aires") {
            buenosAires = true;
            // Degrees and minutes become a fraction: 34°36' south is -(34 + 36/60) = -34.60, and
            // 58°27' west is -58.45.
            EXPECT_NEAR(data.mLocation.mLatitude, -34.60, 0.01);
            EXPECT_NEAR(data.mLocation.mLongitude, -58.45, 0.01);
            EXPECT_EQ(data.mCountry, "Argentina");
        }
    }
    EXPECT_TRUE(buenosAires);
    EXPECT_EQ(Manager::timeZoneOfNearestCity({2.33f, 48.87f}), "Europe/Paris");
    EXPECT_EQ(Manager::timeZoneOfNearestCity({-58.45f, -34.60f}), "America/Argentina/Buenos_Aires");
}

} // namespace
} // namespace quillotest
