#include "Platform/FbxSdk/CFbxRecord.h"

namespace zelkcore {

namespace {

CFbxProperty scalar(char type, int64_t integer, double number) {
    CFbxProperty p;
    p.type = type;
    p.integer = integer;
    p.number = number;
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
    properties.push_back(scalar('F', 0, value));
    return *this;
}
CFbxRecord& CFbxRecord::addDouble(double value) {
    properties.push_back(scalar('D', 0, value));
    return *this;
}
CFbxRecord& CFbxRecord::addString(const std::string& value) {
    CFbxProperty p;
    p.type = 'S';
    p.bytes = value;
    properties.push_back(std::move(p));
    return *this;
}
CFbxRecord& CFbxRecord::addRaw(const std::string& value) {
    CFbxProperty p;
    p.type = 'R';
    p.bytes = value;
    properties.push_back(std::move(p));
    return *this;
}
CFbxRecord& CFbxRecord::addDoubles(std::vector<double> values) {
    CFbxProperty p;
    p.type = 'd';
    p.numbers = std::move(values);
    properties.push_back(std::move(p));
    return *this;
}
CFbxRecord& CFbxRecord::addFloats(std::vector<double> values) {
    CFbxProperty p;
    p.type = 'f';
    p.numbers = std::move(values);
    properties.push_back(std::move(p));
    return *this;
}
CFbxRecord& CFbxRecord::addInts(std::vector<int64_t> values) {
    CFbxProperty p;
    p.type = 'i';
    p.integers = std::move(values);
    properties.push_back(std::move(p));
    return *this;
}
CFbxRecord& CFbxRecord::addLongs(std::vector<int64_t> values) {
    CFbxProperty p;
    p.type = 'l';
    p.integers = std::move(values);
    properties.push_back(std::move(p));
    return *this;
}
CFbxRecord& CFbxRecord::addBools(std::vector<int64_t> values) {
    CFbxProperty p;
    p.type = 'b';
    p.integers = std::move(values);
    properties.push_back(std::move(p));
    return *this;
}

CFbxRecord& CFbxRecord::add(const std::string& childName) {
    children.emplace_back(childName);
    return children.back();
}

const CFbxRecord* CFbxRecord::find(const std::string& childName) const {
    for (const CFbxRecord& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

} // namespace zelkcore
