#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace zelkcore {

// The user's typed defaults by key, kept in one property-list file
// ($XDG_CONFIG_HOME/<application>/Preferences.plist). Every change is written at once, through a
// temporary file and a rename, so a crash or a full disk never leaves a half-written file. Values
// of kinds the store does not read (dictionaries, arrays, data) are kept as they are.
class CXUserDefaults {
public:
    using Value = std::variant<bool, int64_t, double, std::string>;

    // The process-wide store, opened on first use at the default path.
    static CXUserDefaults& shared();
    // The file `shared()` opens: $XDG_CONFIG_HOME (or ~/.config) + "/<application>/Preferences.plist".
    static std::string defaultPath();

    explicit CXUserDefaults(std::string path);
    ~CXUserDefaults();
    CXUserDefaults(const CXUserDefaults&) = delete;
    CXUserDefaults& operator=(const CXUserDefaults&) = delete;

    // Drops what is in memory and reads `path`, which later changes are written to. A file that
    // exists but cannot be read (no property list, nested too deep, a string that is no UTF-8 text
    // or holds a zero byte) is moved aside to "<path>.damaged" (and logged), never overwritten.
    void open(const std::string& path);
    const std::string& path() const { return m_path; }

    bool hasValue(const std::string& key) const;
    std::optional<Value> value(const std::string& key) const;
    // A key or text value that is not UTF-8 without zero bytes is not stored: the file could not
    // be read back.
    void setValue(const std::string& key, const Value& value);
    void removeValue(const std::string& key);
    // A value of any kind (dictionaries and arrays too) as a property-list node (`plist_t`): a copy
    // the caller frees, or null when the key holds nothing.
    void* copyPropertyList(const std::string& key) const;
    // Stores a copy of the node; a node that could not be read back (a key or text that is no
    // UTF-8 text without zero bytes, nesting too deep) is refused with false.
    bool setPropertyList(const std::string& key, const void* node);

    // Writes the file again; false (logged) when it cannot be written.
    bool synchronize();

    // Holds back writing while it lives and writes once at its end if anything changed: start-up
    // writes dozens of defaults, which should cost one write, not one each.
    class Batch {
    public:
        explicit Batch(CXUserDefaults& defaults);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CXUserDefaults& m_defaults;
    };

private:
    bool changed();
    bool writeLocked();

    int m_batchDepth = 0;
    bool m_pendingWrite = false;

    mutable std::recursive_mutex m_mutex;
    std::string m_path;
    void* m_root = nullptr; // the plist dictionary; an opaque handle keeps libplist out of this header
};

} // namespace zelkcore
