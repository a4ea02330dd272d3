#pragma once

#include "Core/Commands/Keys/EPropertyKey.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelkcore {

class CCommands;
class CProduct;
class CProject;

// What one read or write of a numbered property works on. For project keys `product` is null.
struct CPropertyAccess {
    CCommands* commands;
    CProject* project;
    CProduct* product;
    CProduct* second;
    EPropertyKey key;

    unsigned index() const { return propertyIndex(key); }
    unsigned secondIndex() const { return propertySecondIndex(key); }
};

// RepresentItem: a plan item with its index, passed only as a typed record (never as bytes).
enum class EPropertyKind : uint8_t { Int, Float, Data, Text, RepresentItem };

// One numbered property as data: its kind, the products it applies to, how it is read and
// written, and its undo title. A write receives the row's title and may change it (to another
// text, or to null for none); it answers false to refuse, having changed nothing. A row whose
// accessors are null belongs to a product class that does not exist yet: it answers false.
struct CPropertyKeyRow {
    uint16_t number;
    EPropertyKind kind;
    // Data: the exact size in bytes, 0 for any size. Text: the fewest bytes a write takes.
    uint32_t size = 0;
    // Null for project keys (numbers 1 to 48); else whether the product has the property.
    bool (*applies)(const CProduct* product) = nullptr;
    const char* title = nullptr;
    // The write runs a routine that registers its own records (or none): its answer is the
    // edit's, and the protocol registers nothing for it.
    bool recordsItself = false;
    bool (*readInt)(const CPropertyAccess& access, int& out) = nullptr;
    bool (*writeInt)(const CPropertyAccess& access, int value, const char*& title) = nullptr;
    bool (*readFloat)(const CPropertyAccess& access, float& out) = nullptr;
    bool (*writeFloat)(const CPropertyAccess& access, float value, const char*& title) = nullptr;
    bool (*readData)(const CPropertyAccess& access, std::vector<char>& out) = nullptr;
    bool (*writeData)(const CPropertyAccess& access, const void* data, size_t size, const char*& title) = nullptr;
    // Whether the write may rescale the product to keep another of its sizes, in float (stairs
    // keep their height through handrail and elevation): the protocol then records the placement
    // too, so that undo and redo give it back exactly. Null when it never does.
    bool (*rescales)(const CProduct* product) = nullptr;
};

// The table of every numbered property the generic protocol handles, gathered from the key
// families.
class CPropertyKeyTable {
public:
    CPropertyKeyTable() = delete;

    // The row of the key's property number; null for a number the protocol does not know.
    static const CPropertyKeyRow* find(EPropertyKey key);
    // Every row, by number.
    static std::span<const CPropertyKeyRow> rows();

    // Whether the bytes are a whole value of the row: the exact size, or for text at least the
    // row's minimum with a zero last byte.
    static bool isAcceptableData(const CPropertyKeyRow& row, const void* data, size_t size);

    // The families, each in its own file.
    static std::span<const CPropertyKeyRow> projectRows();
    static std::span<const CPropertyKeyRow> productRows();
    static std::span<const CPropertyKeyRow> drawingRows();
    static std::span<const CPropertyKeyRow> annotationRows();
    static std::span<const CPropertyKeyRow> buildingRows();
};

} // namespace zelkcore
