#pragma once

// Library locations made of files for the tests: records, trees and product documents written as
// the library stores them, snapshots of folders and a text form of the merged tree.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Tests/Support/TemporaryFolder.h"

namespace quillotest {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below the folder by relative path, with its bytes.
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] = readFile(entry.path());
    return files;
}

inline std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

// A minimal product document: one piece of furniture named `name`.
inline std::string productDocument(const std::string& name) {
    return "<Document serializeVersion=\"280\" generator=\"test\"><product name=\"" + name + "\"/></Document>";
}

// One record as a library document of the given version; `extra` holds further attributes.
struct RecordText {
    std::string guid;
    std::vector<std::string> fullNames;
    std::string product = "{00000000-0000-4000-8000-00000000aaaa}";
    std::string description = "A thing";
    std::string keywords = "\"wood\" ";
    std::string vendor = "Quillo";
    std::string data = productDocument("thing");
    std::string extra = {};
    unsigned version = 280;

    std::string text() const {
        std::string names;
        for (const std::string& name : fullNames)
            names += "\"" + name + "\" ";
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document serializeVersion=\"" +
                          std::to_string(version) + "\" generator=\"test\" count=\"1\"><_0";
        if (!fullNames.empty())
            out += " fullNames=\"" + xmlEscaped(names) + "\"";
        out += " GUID=\"" + guid + "\" Description=\"" + xmlEscaped(description) + "\" Keywords=\"" +
               xmlEscaped(keywords) + "\" vendorName=\"" + vendor + "\" Product=\"" + xmlEscaped(product) + "\"" +
               extra + ">";
        if (!data.empty())
            out += "<ProductData><![CDATA[" + data + "]]></ProductData>";
        return out + "</_0></Document>\n";
    }
};

// A tree file: `body` is the root category's children in the stored form.
inline std::string treeText(const std::string& body, unsigned version = 280) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document serializeVersion=\"" + std::to_string(version) +
           "\" generator=\"test\"><categories count=\"1\"><_0 Title=\"\">" + body + "</_0></categories></Document>\n";
}

// The merged tree as text: categories "name{...}", entries "name=guid", a "*" after user items.
inline std::string dumpTree(const zelkcore::CBaseOrganizer::CCategoryItem& category) {
    std::string out;
    for (const auto& item : category.m_items) {
        if (!out.empty())
            out += ' ';
        out += item->m_name;
        if (item->m_isUser)
            out += '*';
        if (item->isCategory())
            out += "{" + dumpTree(static_cast<const zelkcore::CBaseOrganizer::CCategoryItem&>(*item)) + "}";
        else if (const auto* entry = dynamic_cast<const zelkcore::CBaseOrganizer::CGUIDLibItem*>(item.get()))
            out += "=" + entry->m_guid.substr(1, 4);
    }
    return out;
}

// The names of the category's items in order, each followed by ";".
inline std::string itemNames(const zelkcore::CLibraryOrganizer& library, const std::string& category) {
    std::vector<zelkcore::CBaseOrganizer::BasicItemInfo> rows;
    library.getItemsInfoForCategory(category, rows);
    std::string out;
    for (const auto& row : rows)
        out += row.m_name + ";";
    return out;
}

// The tree a second library reads from the environment's resource folders, as dumpTree() gives it.
inline std::string treeReadAfresh(const zelkcore::CGlobals& globals) {
    std::vector<std::pair<std::string, int>> locations;
    for (const auto& [path, type] : globals.getResourceRoots())
        locations.emplace_back(path, int(type));
    zelkcore::CLibraryOrganizer fresh;
    fresh.initLibrary(locations);
    return dumpTree(*fresh.getRoot());
}

// A content bundle, a content pack, the user's folder and its temporary mirror.
class LibraryLocations {
public:
    fs::path content() const { return m_folder.path() / "Content.bundle"; }
    fs::path pack() const { return m_folder.path() / "Pack.bundle"; }
    fs::path user() const { return m_folder.path() / "User"; }
    fs::path temp() const { return m_folder.path() / "User" / "Temp"; }
    fs::path items(const fs::path& location) const { return location / "Library" / "Items"; }

    std::vector<std::pair<std::string, int>> locations() const {
        using G = zelkcore::CGlobals;
        return {{(m_folder.path() / "app").string(), G::ApplicationResources},
                {content().string(), G::ContentBundle},
                {pack().string(), G::AdditionalContent},
                {user().string(), G::UserData},
                {temp().string(), G::UserTemp}};
    }

    void putRecord(const fs::path& location, const RecordText& record) const {
        writeFile(items(location) / (record.guid + ".xml"), record.text());
    }

private:
    TemporaryFolder m_folder;
};

// Starts a second library over the same folders: what the files hold must equal what the first
// one has in memory (tree, and the full names of every loaded record).
inline void expectFilesEqualMemory(zelkcore::CLibraryOrganizer& live, const LibraryLocations& folders,
                                   const std::string& step) {
    const auto before = snapshot(folders.user() / "Library");
    zelkcore::CLibraryOrganizer fresh;
    fresh.initLibrary(folders.locations());
    EXPECT_EQ(dumpTree(*fresh.getRoot()), dumpTree(*live.getRoot())) << step;
    EXPECT_EQ(fresh.getObjectIds(), live.getObjectIds()) << step;
    for (const std::string& id : live.getObjectIds()) {
        const auto mine = live.getObjectById(id);
        const auto read = fresh.getObjectById(id);
        ASSERT_EQ(bool(mine), bool(read)) << step << ": " << id;
        if (!mine)
            continue;
        EXPECT_EQ(read->m_fullNames, mine->m_fullNames) << step << ": " << id;
        EXPECT_EQ(read->m_description, mine->m_description) << step << ": " << id;
    }
    EXPECT_EQ(snapshot(folders.user() / "Library"), before) << step << ": a start changed the user's files";
}

} // namespace quillotest
