#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelkcore {

// One value of a record of a binary FBX file: a scalar (Y int16, C bool, I int32, F float,
// D double, L int64), a string (S) or raw bytes (R), or an array (f float, d double, l int64,
// i int32, b bool, c byte).
struct CFbxProperty {
    char type = 'I';
    int64_t integer = 0;
    double number = 0.0;
    // S and R: the bytes.
    std::string bytes;
    std::vector<double> numbers;    // f and d
    std::vector<int64_t> integers;  // l, i, b and c
};

// One node record: its name, its values and the records nested in it.
struct CFbxRecord {
    std::string name;
    std::vector<CFbxProperty> properties;
    std::vector<CFbxRecord> children;

    CFbxRecord() = default;
    explicit CFbxRecord(std::string recordName) : name(std::move(recordName)) {}

    CFbxRecord& addBool(bool value);
    CFbxRecord& addShort(int16_t value);
    CFbxRecord& addInt(int32_t value);
    CFbxRecord& addLong(int64_t value);
    CFbxRecord& addFloat(float value);
    CFbxRecord& addDouble(double value);
    CFbxRecord& addString(const std::string& value);
    CFbxRecord& addRaw(const std::string& value);
    CFbxRecord& addDoubles(std::vector<double> values);
    CFbxRecord& addFloats(std::vector<double> values);
    CFbxRecord& addInts(std::vector<int64_t> values);
    CFbxRecord& addLongs(std::vector<int64_t> values);
    CFbxRecord& addBools(std::vector<int64_t> values);
    // A nested record, answered for filling.
    CFbxRecord& add(const std::string& childName);
    // The first nested record of that name, or null.
    const CFbxRecord* find(const std::string& childName) const;
};

} // namespace zelkcore
