#pragma once

#include <string>

#include "Core/Materials/CBaseOrganizer.h"

namespace zelkcore {

// The object library. The global environment creates the one instance and builds its index when
// the engine is configured.
class CLibraryOrganizer {
public:
    // One object of the library's tree. Objects keep the order the user gave them; their stored
    // keywords are looked up in the "Keywords" table once and kept.
    class CObjectItem : public CBaseOrganizer::CGUIDLibItem {
    public:
        CObjectItem(std::string name, std::string guid, std::string keyWords, bool isUser)
            : CGUIDLibItem(std::move(name), std::move(guid), isUser), m_keyWords(std::move(keyWords)) {}

        std::string getKeyWords() const override { return m_keyWords; }
        std::string getLocalizedKeyWords() const override { return m_localizedKeyWords; }
        void setLocalizedKeyWords(const std::string& keyWords) override { m_localizedKeyWords = keyWords; }
        bool isIndexedItem() const override { return true; }

        std::string m_keyWords;
        std::string m_localizedKeyWords;
    };

    CLibraryOrganizer();
    ~CLibraryOrganizer();
    CLibraryOrganizer(const CLibraryOrganizer&) = delete;
    CLibraryOrganizer& operator=(const CLibraryOrganizer&) = delete;

    // The library held by the global environment; null without it.
    static CLibraryOrganizer* getOrganizer();

    // Builds the library index from the resource roots.
    void init();
};

} // namespace zelkcore
