#pragma once

#include "Core/Foundation/IfcGloballyUniqueId.h"
#include "Core/Model/CRefCounter.h"

#include <OgrePrerequisites.h>

#include <cstdint>
#include <string>

namespace zelkcore {

// Reader or writer of one document: a tree of named groups holding typed values under fixed keys.
// Every persistent class has one symmetric serialize() that asks isReading() and then loads or
// stores each value. The concrete forms supply groups and the raw text of values; the typed
// values are turned into text once, here.
class CRootSerializer : public CRefCounter {
public:
    enum SerializerMode : uint32_t {
        SM_Reader = 0x001,
        SM_NewGuidsOnReading = 0x002,
        SM_ContainerOnly = 0x004,
        SM_Template = 0x008,
        SM_DocumentOnly = 0x010,
        SM_NoShippedContent = 0x020,
        SM_NoFileIcon = 0x040,
        SM_PackageInMemory = 0x080,
        SM_FurnitureRepresentations = 0x100,
        SM_KeepAfterWriting = 0x200,
    };

    // The version every writer stores and the newest one this build understands.
    static const uint32_t ms_latestKnownSerializeVersion;

    explicit CRootSerializer(uint32_t mode);
    ~CRootSerializer() override;

    uint32_t getMode() const { return m_mode; }
    bool isReading() const { return (m_mode & SM_Reader) != 0; }
    uint32_t getSerializeVersion() const { return m_serializeVersion; }

    // Enters (reading) or creates (writing) the group `key` inside the current one. Writing fails
    // when the group exists already, reading when it is missing. `countHint` is the number of
    // entries a writer expects to put in the group.
    virtual bool beginGroup(const char* key, unsigned countHint) = 0;
    virtual void endGroup(const char* key) = 0;

    // Raw text of a value; false, with `value` unchanged, when the key is missing.
    virtual bool loadValue(const char* key, std::string& value) const = 0;
    virtual void storeValue(const char* key, const std::string& value) = 0;

    // The braced text form; the text must be the whole value.
    virtual bool loadValue(const char* key, _GUID& value) const;
    virtual void storeValue(const char* key, const _GUID& value);

    // Three floats x, y, z and four floats x, y, z, w, written "x,y,z" in the shortest form that
    // reads back to the same float and read with blanks allowed around the numbers and commas.
    // False, with `value` unchanged, when the key is missing or the text is not exactly that many
    // numbers.
    bool loadValue(const char* key, Ogre::Vector3& value) const;
    void storeValue(const char* key, const Ogre::Vector3& value);
    bool loadValue(const char* key, Ogre::Quaternion& value) const;
    void storeValue(const char* key, const Ogre::Quaternion& value);

protected:
    // The text forms of a fixed group of floats behind the typed values above.
    bool loadFloats(const char* key, float* values, unsigned count) const;
    void storeFloats(const char* key, const float* values, unsigned count);

    uint32_t m_serializeVersion;

private:
    uint32_t m_mode;
};

} // namespace zelkcore
