#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;

namespace zelkcore {

class CXData;

// The cities of the location dialog: a read-only database file mapped and read in place, a
// nearest-city scan over it, and a name search over a full-text index built from it off the main
// thread the first time it is needed and again whenever the database changes.
class CCityGeoLocationManager {
public:
    struct CityLocation {
        float mLongitude = 0.0f;
        float mLatitude = 0.0f;
    };
    struct City {
        CityLocation mLocation;
        std::string mName;
        std::string mTimeZone;
    };

    // The mapped database. Every count, table index and string offset is checked against the
    // mapping before use, so a damaged file is refused or answers nothing, never a read past it.
    class GeoLocationDataBaseInfo {
    public:
        struct CityData {
            CityLocation mLocation;
            std::vector<std::string> mNames;
            std::string mCountry;
            std::string mRegion;
            std::string mTimeZone;
        };

        bool init(const std::string& path);
        bool isInitialized() const { return m_cityCount != 0; }
        uint64_t cityCount() const { return m_cityCount; }
        const std::string& path() const { return m_path; }
        bool getCityDataByIndex(uint64_t index, CityData& data) const;
        // The city's names text and the country and region names, as the index holds them.
        bool getCitySearchText(uint64_t index, std::string& names, std::string& more) const;
        // Splits at commas outside double quotes; the quotes go, each name is trimmed.
        static void splitCityNames(const std::string& text, std::vector<std::string>& names);
        bool getCityByIndex(const std::string& query, uint64_t index, City& city) const;
        void nearestCitiesAtLocation(const CityLocation& location, std::vector<City>& cities) const;
        void getCitiesSortedByRelevance(const std::string& query, const std::vector<uint64_t>& hits,
                                        std::vector<City>& cities) const;

    private:
        void reset();
        const char* stringAt(uint32_t offset) const;

        const unsigned char* m_bytes = nullptr;
        uint64_t m_length = 0;
        uint64_t m_countryCount = 0, m_zoneCount = 0, m_regionCount = 0, m_cityCount = 0;
        uint64_t m_countryTable = 0, m_zoneTable = 0, m_regionTable = 0, m_records = 0, m_strings = 0;
        std::shared_ptr<CXData> m_data;
        std::string m_path;
    };

    // The full-text index of the city names in an SQLite file, tagged with the database's size,
    // modification time and hash so that a changed database rebuilds it.
    class CCityGeoLocationSearch {
    public:
        explicit CCityGeoLocationSearch(const GeoLocationDataBaseInfo* database) : m_database(database) {}
        ~CCityGeoLocationSearch();
        CCityGeoLocationSearch(const CCityGeoLocationSearch&) = delete;
        CCityGeoLocationSearch& operator=(const CCityGeoLocationSearch&) = delete;

        void init(const std::string& indexPath, std::function<void(bool started)> notify);
        bool isInitialized() const { return m_ready.load(); }
        bool isBuilding() const { return m_building.load(); }
        // Up to 1000 city indices whose words start with the typed words, best first.
        bool searchCities(const std::string& text, std::vector<uint64_t>& hits) const;
        // The text as quoted prefix tokens joined by AND: no character of it is query syntax.
        static std::string matchExpression(const std::string& text);
        // Waits for a running build; for tests and the benchmark.
        void waitForBuild();
        // For tests: the worker runs `gate` before it writes the index, so a test can hold a build
        // and look at the manager while it runs.
        void setBuildGate(std::function<void()> gate) { m_buildGate = std::move(gate); }

    private:
        std::string identity() const;
        bool openIndex(bool create);
        void closeIndex();
        void build(std::stop_token stop);

        const GeoLocationDataBaseInfo* m_database;
        sqlite3* m_index = nullptr;
        std::atomic<bool> m_ready{false};
        std::atomic<bool> m_building{false};
        std::string m_indexPath;
        std::string m_identity;
        std::function<void(bool started)> m_notify;
        std::function<void()> m_buildGate;
        std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
        std::jthread m_worker;
    };

    CCityGeoLocationManager() = default;
    CCityGeoLocationManager(const CCityGeoLocationManager&) = delete;
    CCityGeoLocationManager& operator=(const CCityGeoLocationManager&) = delete;

    // Maps the database and opens or builds its index. `notify`, when given, hears on the main
    // queue when a build starts (true) and ends (false).
    void init(const std::string& databasePath, const std::string& indexPath,
              std::function<void(bool started)> notify = {});
    // The database and the index's default places: the application's resources and the user's
    // data folder.
    static std::string defaultDataBasePath();
    static std::string defaultIndexPath();
    bool isInitialized() const { return m_database.isInitialized() && m_search.isInitialized(); }
    bool isDataBaseInitialized() const { return m_database.isInitialized(); }
    bool isBuildingIndex() const { return m_search.isBuilding(); }
    // False when the manager is not initialized. With hits the list is refilled in relevance order;
    // without it is left as it was.
    bool searchCities(const std::string& text, std::vector<City>& cities);
    // Up to 100 cities nearest first; empty outside -180..180 / -90..90 or without a database.
    void getNearestCitiesAtLocation(const CityLocation& location, std::vector<City>& cities) const;
    void waitForIndex() { m_search.waitForBuild(); }
    void setIndexBuildGate(std::function<void()> gate) { m_search.setBuildGate(std::move(gate)); }
    // The time zone of the city nearest to the place in the database at that path; empty without
    // a readable database or for a place outside the globe. What a place without a zone of its
    // own takes.
    static std::string timeZoneOfNearestCity(const CityLocation& location,
                                             const std::string& databasePath = defaultDataBasePath());
    // Every readable city's location, for drawing them on a map.
    std::vector<CityLocation> allCityLocations() const;

    static constexpr const char* mGeoLocationLibrary = "/CitiesDataBase.dat";
    static constexpr const char* mGeoLocationIndexFile = "/CityIndex.sqlite";

private:
    GeoLocationDataBaseInfo m_database;
    CCityGeoLocationSearch m_search{&m_database};
};

} // namespace zelkcore
