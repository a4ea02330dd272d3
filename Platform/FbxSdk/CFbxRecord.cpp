/*
 * Builds binary FBX node records in memory: each value becomes a typed property, and nested
 * records hang below their parent. The calls that add a value append to the record and return that
 * same record, so they chain and their order is the order of the properties. Adding a nested
 * record returns the new child instead, so a chain continues inside it.
 */
#include "Platform/FbxSdk/CFbxRecord.h"

namespace zelkcore {

namespace {

// Both number members are set; callers pass 0 for the one their type letter does not use.
CFbxProperty scalar(char type, int64_t integer, double number) {
    CFbxProperty p;
    p.type = type;
    p.integer = integer;
    p.number = number;
    return p;
}

CFbxProperty bytes(char type, const std::string& value) {
    CFbxProperty p;
    p.type = type;
    p.bytes = value;
    return p;
}

CFbxProperty numbers(char type, std::vector<double> values) {
    CFbxProperty p;
    p.type = type;
    p.numbers = std::move(values);
    return p;
}

CFbxProperty integers(char type, std::vector<int64_t> values) {
    CFbxProperty p;
    p.type = type;
    p.integers = std::move(values);
    return p;
}

} // namespace

CFbxRecord& CFbxRecord::addBool(bool value) {
    properties.push_back(scalar('C', value ? 1 : 0, 0));
    return *this;
}
CFbxRecord& CFbxRecord::addShort(int16_t value) {
    properties.push_back(scalar('Y', value, 0));
    return *this;
}
CFbxRecord& CFbxRecord::addInt(int32_t value) {
    properties.push_back(scalar('I', value, 0));
    return *this;
}
CFbxRecord& CFbxRecord::addLong(int64_t value) {
    properties.push_back(scalar('L', value, 0));
    return *this;
}
CFbxRecord& CFbxRecord::addFloat(float value) {
    // The float widens to double without loss; only the letter F tells that it was single
    // precision.
    properties.push_back(scalar('F', 0, value));
    return *this;
}
CFbxRecord& CFbxRecord::addDouble(double value) {
    properties.push_back(scalar('D', 0, value));
    return *this;
}
CFbxRecord& CFbxRecord::addString(const std::string& value) {
    properties.push_back(bytes('S', value));
    return *this;
}
CFbxRecord& CFbxRecord::addRaw(const std::string& value) {
    properties.push_back(bytes('R', value));
    return *this;
}
CFbxRecord& CFbxRecord::addDoubles(std::vector<double> values) {
    properties.push_back(numbers('d', std::move(values)));
    return *this;
}
CFbxRecord& CFbxRecord::addFloats(std::vector<double> values) {
    // The values stay doubles in memory, and only the letter tells them from those of addDoubles.
    properties.push_back(numbers('f', std::move(values)));
    return *this;
}
CFbxRecord& CFbxRecord::addInts(std::vector<int64_t> values) {
    properties.push_back(integers('i', std::move(values)));
    return *this;
}
CFbxRecord& CFbxRecord::addLongs(std::vector<int64_t> values) {
    properties.push_back(integers('l', std::move(values)));
    return *this;
}
CFbxRecord& CFbxRecord::addBools(std::vector<int64_t> values) {
    // The integers are kept as given; nothing reduces them to 0 or 1 here.
    properties.push_back(integers('b', std::move(values)));
    return *this;
}

CFbxRecord& CFbxRecord::add(const std::string& childName) {
    children.emplace_back(childName);
    // The reference points into the children vector, so another add on this same record may move
    // the child and leave the reference dangling. Fill one child before adding its sibling.
    return children.back();
}

const CFbxRecord* CFbxRecord::find(const std::string& childName) const {
    for (const CFbxRecord& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

} // namespace zelkcore
