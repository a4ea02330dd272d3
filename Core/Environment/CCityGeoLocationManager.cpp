/*
 * Answers city questions from one mapped binary file: which cities lie nearest to a place, and
 * which match typed words. City indices tie the parts together, since the full-text index stores
 * each city's index as its rowid and a search hands those back to the database to be ranked and
 * labelled. The manager maps the database first, then lets the search reuse an index file whose
 * stored identity matches or build a new one on a worker thread. While the worker runs it owns the
 * SQLite connection and reads the database, so the ready and building flags keep searches and a
 * second init away until it ends.
 */
#include "Core/Environment/CCityGeoLocationManager.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/Text/CXStringFunctions.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <sys/stat.h>

namespace zelkcore {

namespace {

// The header is a four-byte tag, two 16-bit counts and two 32-bit counts. A record is two floats,
// a string offset and one word of packed indices.
constexpr uint64_t kHeaderSize = 16;
constexpr uint64_t kRecordSize = 16;
constexpr size_t kMaxNearest = 100;
constexpr int kMaxHits = 1000;

uint32_t read32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float readFloat(const unsigned char* p) {
    const uint32_t bits = read32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Byte-wise lower case of ASCII letters; other UTF-8 bytes compare as they are.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Runs `function` on the main queue unless the owner has gone meanwhile.
void postToMain(std::shared_ptr<std::atomic<bool>> alive, std::function<void(bool)> notify, bool started) {
    if (!notify)
        return;
    struct Post {
        std::shared_ptr<std::atomic<bool>> alive;
        std::function<void(bool)> notify;
        bool started;
    };
    auto* post = new Post{std::move(alive), std::move(notify), started};
    // The scheduler takes a plain function and one pointer, so the state travels on the heap. The
    // unique_ptr frees it even when the callback is skipped.
    pplx::details::apple_ui_scheduler::instance().schedule(
        [](void* data) {
            std::unique_ptr<Post> p(static_cast<Post*>(data));
            // The flag is read when the callback runs, not when it is posted. The shared pointer
            // keeps the flag itself valid after its owner is destroyed.
            if (p->alive->load())
                p->notify(p->started);
        },
        post);
}

} // namespace

// --- The database ---

void CCityGeoLocationManager::GeoLocationDataBaseInfo::reset() {
    // This pointer leads into the mapping held by m_data, so the two are dropped together. A city
    // count of zero is what makes isInitialized false.
    m_bytes = nullptr;
    m_length = 0;
    m_countryCount = m_zoneCount = m_regionCount = m_cityCount = 0;
    m_countryTable = m_zoneTable = m_regionTable = m_records = m_strings = 0;
    m_data.reset();
}

// The fields are filled after the checks have passed, so a failed call leaves the object
// uninitialized and without a path, even if it held a database before.
bool CCityGeoLocationManager::GeoLocationDataBaseInfo::init(const std::string& path) {
    reset();
    m_path.clear();
    std::shared_ptr<CXData> data = CXData::dataWithMappedContentsOfFile(path.c_str());
    if (!data || data->length() < kHeaderSize)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data->bytes());
    const uint64_t length = data->length();
    if (std::memcmp(bytes, "CDB2", 4) != 0)
        return false;
    const uint64_t countries = uint64_t(bytes[4]) | uint64_t(bytes[5]) << 8;
    const uint64_t zones = uint64_t(bytes[6]) | uint64_t(bytes[7]) << 8;
    const uint64_t regions = read32(bytes + 8);
    const uint64_t cities = read32(bytes + 12);
    if (!countries || !zones || !regions || !cities)
        return false;
    // The sum is done in 64 bits, where counts of at most 32 bits cannot overflow it. With 2
    // countries, 3 zones, 5 regions and 10 cities the strings start at 16 + 4 * 10 + 16 * 10 =
    // 216.
    const uint64_t strings = kHeaderSize + 4 * (countries + zones + regions) + kRecordSize * cities;
    // The tables and records must lie inside the file, and the strings after them end with a NUL,
    // so that any offset into the string area ends inside the mapping.
    if (strings >= length || bytes[length - 1] != '\0')
        return false;
    m_bytes = bytes;
    m_length = length;
    m_countryCount = countries;
    m_zoneCount = zones;
    m_regionCount = regions;
    m_cityCount = cities;
    m_countryTable = kHeaderSize;
    m_zoneTable = m_countryTable + 4 * countries;
    m_regionTable = m_zoneTable + 4 * zones;
    m_records = m_regionTable + 4 * regions;
    m_strings = strings;
    m_data = std::move(data);
    m_path = path;
    return true;
}

// Offsets count from the start of the file, not of the string area. If the strings start at 216,
// an offset of 100 points into the tables and gives null.
const char* CCityGeoLocationManager::GeoLocationDataBaseInfo::stringAt(uint32_t offset) const {
    if (offset < m_strings || offset >= m_length)
        return nullptr;
    return reinterpret_cast<const char*>(m_bytes + offset);
}

bool CCityGeoLocationManager::GeoLocationDataBaseInfo::getCitySearchText(uint64_t index, std::string& names,
                                                                         std::string& more) const {
    // The full read comes first because it proves that the record's indices and string offsets are
    // valid; the names offset can then be used below without a null check. The names go out as
    // stored, with their commas and quotes.
    CityData data;
    if (!getCityDataByIndex(index, data))
        return false;
    names = stringAt(read32(m_bytes + m_records + kRecordSize * index + 8));
    more = data.mCountry;
    if (!data.mRegion.empty())
        more += " " + data.mRegion;
    return true;
}

bool CCityGeoLocationManager::GeoLocationDataBaseInfo::getCityDataByIndex(uint64_t index, CityData& data) const {
    if (!isInitialized() || index >= m_cityCount)
        return false;
    const unsigned char* record = m_bytes + m_records + kRecordSize * index;
    // Bits 0 to 8 hold the country, 9 to 18 the zone and 19 to 31 a signed region. The word
    // 1050117 is 5 + 3 * 512 + 2 * 524288: country 5, zone 3, region 2. The signed shift keeps the
    // sign, so a region field with all bits set reads as -1, which means no region.
    const uint32_t indices = read32(record + 12);
    const uint64_t country = indices & 0x1ff;
    const uint64_t zone = (indices >> 9) & 0x3ff;
    const int32_t region = int32_t(indices) >> 19;
    if (country >= m_countryCount || zone >= m_zoneCount || (region >= 0 && uint64_t(region) >= m_regionCount))
        return false;
    const char* names = stringAt(read32(record + 8));
    const char* countryName = stringAt(read32(m_bytes + m_countryTable + 4 * country));
    const char* zoneName = stringAt(read32(m_bytes + m_zoneTable + 4 * zone));
    // A city without a region gets an empty string instead of null, so it passes the check below.
    const char* regionName = region >= 0 ? stringAt(read32(m_bytes + m_regionTable + 4 * uint64_t(region))) : "";
    if (!names || !countryName || !zoneName || !regionName)
        return false;
    data.mLocation.mLatitude = readFloat(record);
    data.mLocation.mLongitude = readFloat(record + 4);
    splitCityNames(names, data.mNames);
    data.mCountry = countryName;
    data.mRegion = regionName;
    data.mTimeZone = zoneName;
    // A record whose text holds no usable name is refused here, after `data` has been written, so
    // callers must go by the result and not by the contents.
    return !data.mNames.empty();
}

void CCityGeoLocationManager::GeoLocationDataBaseInfo::splitCityNames(const std::string& text,
                                                                      std::vector<std::string>& names) {
    names.clear();
    std::string piece;
    bool quoted = false;
    const auto flush = [&] {
        std::string name = trim(piece);
        if (!name.empty())
            names.push_back(std::move(name));
        piece.clear();
    };
    // The text "Washington, D.C.", Washington with its quotes gives two names, Washington, D.C.
    // and Washington. An unclosed quote makes the rest of the text a single name. Empty pieces, as
    // between two commas, are dropped by flush.
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            flush();
        else
            piece.push_back(c);
    }
    // The last name has no comma after it, so it is stored here.
    flush();
}

bool CCityGeoLocationManager::GeoLocationDataBaseInfo::getCityByIndex(const std::string& query, uint64_t index,
                                                                      City& city) const {
    CityData data;
    if (!getCityDataByIndex(index, data))
        return false;
    std::string name = data.mNames.front();
    // When the main name does not contain the query, the first other name that does is added, so
    // the user sees why the city was found. For the names Cologne and Koeln, the query "koel"
    // gives "Cologne(Koeln) (Germany)", with "/" and the region after the country if there is one.
    if (!query.empty() && !CXLocalizedCaseInsensitiveContainsString(name.c_str(), query.c_str())) {
        for (size_t i = 1; i < data.mNames.size(); ++i) {
            if (CXLocalizedCaseInsensitiveContainsString(data.mNames[i].c_str(), query.c_str())) {
                name += "(" + data.mNames[i] + ")";
                break;
            }
        }
    }
    name += " (" + data.mCountry;
    if (!data.mRegion.empty())
        name += "/" + data.mRegion;
    name += ")";
    city.mName = std::move(name);
    city.mLocation = data.mLocation;
    city.mTimeZone = data.mTimeZone;
    return true;
}

void CCityGeoLocationManager::GeoLocationDataBaseInfo::nearestCitiesAtLocation(const CityLocation& location,
                                                                               std::vector<City>& cities) const {
    cities.clear();
    const double lon0 = location.mLongitude, lat0 = location.mLatitude;
    // The range tests are written as negated conditions so that NaN, which fails every comparison,
    // is turned away too.
    if (!isInitialized() || !(lon0 >= -180.0 && lon0 <= 180.0) || !(lat0 >= -90.0 && lat0 <= 90.0))
        return;
    constexpr double rad = std::numbers::pi / 180.0;
    const double phi0 = lat0 * rad;
    // Haversine in double precision: cities a few kilometres apart still order correctly.
    std::vector<std::pair<uint64_t, double>> distances;
    distances.reserve(size_t(m_cityCount));
    for (uint64_t i = 0; i < m_cityCount; ++i) {
        const unsigned char* record = m_bytes + m_records + kRecordSize * i;
        const double lat = readFloat(record), lon = readFloat(record + 4);
        // A NaN distance would break the strict ordering that the sort below relies on.
        if (!std::isfinite(lat) || !std::isfinite(lon))
            continue;
        // This is the haversine term itself. It grows with the distance, so the arcsine and the
        // earth's radius are not needed for ordering. The squared sine also handles the date line:
        // longitudes 179 and -179 differ by 358 degrees, and the sine of half of that equals the
        // sine of 1 degree.
        const double s1 = std::sin((lat * rad - phi0) / 2.0), s2 = std::sin((lon - lon0) * rad / 2.0);
        distances.emplace_back(i, s1 * s1 + std::cos(phi0) * std::cos(lat * rad) * s2 * s2);
    }
    // The sort needs a middle position inside the vector, so the limit shrinks when there are
    // fewer cities. Equal distances are ordered by index to keep the result repeatable.
    const size_t keep = std::min(kMaxNearest, distances.size());
    std::partial_sort(distances.begin(), distances.begin() + std::ptrdiff_t(keep), distances.end(),
                      [](const auto& a, const auto& b) { return a.second < b.second || (a.second == b.second && a.first < b.first); });
    for (size_t i = 0; i < keep; ++i) {
        City city;
        // A city whose record cannot be read is left out here and not replaced, so the list can be
        // shorter than the limit.
        if (getCityByIndex({}, distances[i].first, city))
            cities.push_back(std::move(city));
    }
}

void CCityGeoLocationManager::GeoLocationDataBaseInfo::getCitiesSortedByRelevance(const std::string& query,
                                                                                  const std::vector<uint64_t>& hits,
                                                                                  std::vector<City>& cities) const {
    const std::string needle = lowered(query);
    std::vector<std::pair<uint64_t, int>> ranked;
    for (uint64_t index : hits) {
        CityData data;
        // A hit naming no city comes from an index older than the database: the rest is dropped.
        if (!getCityDataByIndex(index, data))
            break;
        std::vector<std::string> names = data.mNames;
        names.push_back(data.mCountry);
        if (!data.mRegion.empty())
            names.push_back(data.mRegion);
        // The score is the number of names, country and region included, that contain the whole
        // query. For "york", a city named York in the region Yorkshire scores 2, and one where a
        // single name matches scores 1.
        int count = 0;
        for (const std::string& name : names)
            if (lowered(name).find(needle) != std::string::npos)
                ++count;
        ranked.emplace_back(index, count);
    }
    // The stable sort keeps the order of the full-text ranking among cities with equal scores.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    cities.clear();
    for (const auto& [index, count] : ranked) {
        City city;
        if (getCityByIndex(query, index, city))
            cities.push_back(std::move(city));
    }
}

// --- The search index ---

CCityGeoLocationManager::CCityGeoLocationSearch::~CCityGeoLocationSearch() {
    // The flag falls first, so that notifications still queued do nothing once this object is
    // gone.
    m_alive->store(false);
    // This must be read before the join, because the worker clears the building flag as it ends.
    const bool wasBuilding = m_building.load();
    // The worker uses the connection until it returns, so the join has to come before closeIndex.
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
    closeIndex();
    // An index whose build did not finish is never opened later.
    if (wasBuilding && !m_ready.load() && !m_indexPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_indexPath, ignored);
    }
}

// An empty result means that the database could not be read or hashed, and init then gives up. As
// the modification time is part of the text, a file that is rewritten with the same contents still
// causes a rebuild.
std::string CCityGeoLocationManager::CCityGeoLocationSearch::identity() const {
    struct stat info {};
    if (::stat(m_database->path().c_str(), &info) != 0)
        return {};
    std::shared_ptr<CXData> bytes = CXData::dataWithMappedContentsOfFile(m_database->path().c_str());
    if (!bytes)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!EVP_Digest(bytes->bytes(), bytes->length(), digest, &digestLength, EVP_sha256(), nullptr))
        return {};
    std::string text = std::to_string(uint64_t(info.st_size)) + " " + std::to_string(int64_t(info.st_mtim.tv_sec)) + "." +
                       std::to_string(int64_t(info.st_mtim.tv_nsec)) + " ";
    static const char* hex = "0123456789abcdef";
    for (unsigned int i = 0; i < digestLength; ++i) {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 15]);
    }
    return text;
}

void CCityGeoLocationManager::CCityGeoLocationSearch::closeIndex() {
    if (m_index)
        sqlite3_close_v2(m_index);
    m_index = nullptr;
}

bool CCityGeoLocationManager::CCityGeoLocationSearch::openIndex(bool create) {
    closeIndex();
    if (create) {
        std::error_code ignored;
        std::filesystem::remove(m_indexPath, ignored);
        std::filesystem::create_directories(std::filesystem::path(m_indexPath).parent_path(), ignored);
    }
    // Without the create flag a missing file fails to open, which sends init on to a build.
    // NOMUTEX leaves the connection without a lock of its own, so two threads must never use it at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    // SQLite can hand back a handle even when opening fails, so the handle is closed on this path
    // too.
    if (sqlite3_open_v2(m_indexPath.c_str(), &m_index, flags, nullptr) != SQLITE_OK) {
        closeIndex();
        return false;
    }
    if (create) {
        const char* schema = "CREATE VIRTUAL TABLE cities USING fts5(name, alt, tokenize=\"unicode61 remove_diacritics 2\");"
                             "CREATE TABLE meta(identity TEXT NOT NULL);";
        if (sqlite3_exec(m_index, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            closeIndex();
            return false;
        }
        return true;
    }
    // The identity row is written last, in the same transaction as the cities. A file left by an
    // interrupted build has no such row and is refused here, just like one made from another
    // database.
    sqlite3_stmt* statement = nullptr;
    bool same = false;
    if (sqlite3_prepare_v2(m_index, "SELECT identity FROM meta", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* stored = sqlite3_column_text(statement, 0);
        same = stored && m_identity == reinterpret_cast<const char*>(stored);
    }
    sqlite3_finalize(statement);
    if (!same)
        closeIndex();
    return same;
}

void CCityGeoLocationManager::CCityGeoLocationSearch::init(const std::string& indexPath,
                                                           std::function<void(bool started)> notify) {
    if (!m_database->isInitialized() || m_building.load())
        return;
    // Searches are shut out before the connection they would use is replaced.
    m_ready.store(false);
    m_indexPath = indexPath;
    m_notify = std::move(notify);
    m_identity = identity();
    if (m_identity.empty())
        return;
    if (openIndex(false)) {
        m_ready.store(true);
        return;
    }
    if (!openIndex(true))
        return;
    // The flag is set before the thread starts, so isBuilding is already true when init returns.
    // Assigning the new thread below also joins a finished earlier one.
    m_building.store(true);
    postToMain(m_alive, m_notify, true);
    m_worker = std::jthread([this](std::stop_token stop) { build(stop); });
}

void CCityGeoLocationManager::CCityGeoLocationSearch::build(std::stop_token stop) {
    if (m_buildGate)
        m_buildGate();
    bool complete = false;
    sqlite3_stmt* insert = nullptr;
    // One transaction covers the cities and the identity, so they take effect together or not at
    // all. It also spares a commit for each row.
    if (sqlite3_exec(m_index, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(m_index, "INSERT INTO cities(rowid, name, alt) VALUES(?, ?, ?)", -1, &insert, nullptr) ==
            SQLITE_OK) {
        complete = true;
        std::string names, more;
        for (uint64_t i = 0; i < m_database->cityCount(); ++i) {
            if (stop.stop_requested()) {
                complete = false;
                break;
            }
            if (!m_database->getCitySearchText(i, names, more))
                continue;
            // The rowid is the city's index in the database, which lets a hit lead straight back
            // to its record. Skipped cities leave gaps and do not shift the others.
            sqlite3_bind_int64(insert, 1, sqlite3_int64(i));
            sqlite3_bind_text(insert, 2, names.c_str(), int(names.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, more.c_str(), int(more.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                complete = false;
                break;
            }
            // A statement must be reset before it can be bound and run again for the next city.
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    if (complete) {
        sqlite3_stmt* meta = nullptr;
        complete = sqlite3_prepare_v2(m_index, "INSERT INTO meta(identity) VALUES(?)", -1, &meta, nullptr) == SQLITE_OK &&
                   sqlite3_bind_text(meta, 1, m_identity.c_str(), int(m_identity.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
                   sqlite3_step(meta) == SQLITE_DONE;
        sqlite3_finalize(meta);
    }
    complete = complete && sqlite3_exec(m_index, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The rollback leaves the tables empty and without an identity, so a later init builds the
    // index again.
    if (!complete)
        sqlite3_exec(m_index, "ROLLBACK", nullptr, nullptr, nullptr);
    // Ready is stored before building is cleared, so after a successful build nobody can see both
    // flags false. The destructor counts on this when it decides whether to delete the file.
    m_ready.store(complete);
    m_building.store(false);
    postToMain(m_alive, m_notify, false);
}

void CCityGeoLocationManager::CCityGeoLocationSearch::waitForBuild() {
    // After the join the thread is no longer joinable, so a second call returns at once and the
    // destructor skips its own join.
    if (m_worker.joinable())
        m_worker.join();
}

std::string CCityGeoLocationManager::CCityGeoLocationSearch::matchExpression(const std::string& text) {
    // Words are what the tokenizer would see: runs of anything but blanks and ASCII punctuation.
    std::string expression, word;
    // The text new yor becomes "new"* AND "yor"*, and O'Brien becomes "O"* AND "Brien"*. The order
    // of the words does not matter, but each must match the start of some word.
    const auto flush = [&] {
        if (word.empty())
            return;
        if (!expression.empty())
            expression += " AND ";
        expression += "\"" + word + "\"*";
        word.clear();
    };
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and stay in the word. A double
        // quote counts as punctuation here, so no word can end its own quoting.
        if (u < 0x80 && !std::isalnum(u))
            flush();
        else
            word.push_back(c);
    }
    flush();
    return expression;
}

bool CCityGeoLocationManager::CCityGeoLocationSearch::searchCities(const std::string& text,
                                                                   std::vector<uint64_t>& hits) const {
    // False means that the index cannot be used. Text without any words is a valid search that
    // finds nothing.
    if (!isInitialized() || !m_index)
        return false;
    hits.clear();
    const std::string expression = matchExpression(text);
    if (expression.empty())
        return true;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_index, "SELECT rowid FROM cities WHERE cities MATCH ? ORDER BY rank LIMIT ?", -1,
                           &statement, nullptr) != SQLITE_OK)
        return true;
    sqlite3_bind_text(statement, 1, expression.c_str(), int(expression.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, kMaxHits);
    // A bound on the work of one search, so that no text can keep the caller waiting.
    int steps = 0;
    // The handler is called about every 1000 virtual machine instructions and stops the query
    // after 100000 calls, roughly 100 million instructions. The loop below then ends, and the hits
    // gathered so far are returned.
    sqlite3_progress_handler(
        m_index, 1000, [](void* counter) { return ++*static_cast<int*>(counter) > 100000 ? 1 : 0; }, &steps);
    while (sqlite3_step(statement) == SQLITE_ROW)
        hits.push_back(uint64_t(sqlite3_column_int64(statement, 0)));
    // The counter is a local variable, so the handler must be removed before this method returns;
    // otherwise later statements on the connection would write through a dead pointer.
    sqlite3_progress_handler(m_index, 0, nullptr, nullptr);
    sqlite3_finalize(statement);
    return true;
}

// --- The manager ---

std::string CCityGeoLocationManager::timeZoneOfNearestCity(const CityLocation& location,
                                                          const std::string& databasePath) {
    // The database is mapped just for this call and released on return, so no manager or index is
    // needed.
    GeoLocationDataBaseInfo database;
    if (databasePath.empty() || !database.init(databasePath))
        return std::string();
    std::vector<City> cities;
    database.nearestCitiesAtLocation(location, cities);
    // The nearest city with a zone wins; cities whose zone text is empty are passed over.
    for (const City& city : cities)
        if (!city.mTimeZone.empty())
            return city.mTimeZone;
    return std::string();
}

std::string CCityGeoLocationManager::defaultDataBasePath() {
    std::string path = CXSettings::getApplicationResourcesPath();
    path += mGeoLocationLibrary;
    return path;
}

std::string CCityGeoLocationManager::defaultIndexPath() {
    std::string path = CXSettings::getApplicationDataPath();
    path += mGeoLocationIndexFile;
    return path;
}

void CCityGeoLocationManager::init(const std::string& databasePath, const std::string& indexPath,
                                   std::function<void(bool started)> notify) {
    // A running build reads m_database through the pointer that the search holds, so mapping it
    // again now would pull the data away from the worker.
    if (m_search.isBuilding())
        return;
    if (m_database.init(databasePath))
        m_search.init(indexPath, std::move(notify));
}

bool CCityGeoLocationManager::searchCities(const std::string& text, std::vector<City>& cities) {
    if (!isInitialized())
        return false;
    std::vector<uint64_t> hits;
    if (!m_search.searchCities(text, hits))
        return false;
    if (!hits.empty())
        m_database.getCitiesSortedByRelevance(text, hits, cities);
    return true;
}

std::vector<CCityGeoLocationManager::CityLocation> CCityGeoLocationManager::allCityLocations() const {
    std::vector<CityLocation> locations;
    GeoLocationDataBaseInfo::CityData data;
    // Unreadable cities are skipped, so a position in the result is not a city index.
    for (uint64_t i = 0; i < m_database.cityCount(); ++i)
        if (m_database.getCityDataByIndex(i, data))
            locations.push_back(data.mLocation);
    return locations;
}

void CCityGeoLocationManager::getNearestCitiesAtLocation(const CityLocation& location, std::vector<City>& cities) const {
    m_database.nearestCitiesAtLocation(location, cities);
}

} // namespace zelkcore
