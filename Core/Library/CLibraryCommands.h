#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreMaterial.h>

#include "Core/Commands/Undo/CUndoManagerProxy.h"

namespace zelkcore {

class CLibraryOrganizer;
class CXData;

// The undoable edits of the object library and of the material catalog's categories. A command
// asks the organizer for the change, registers the inverse change on its undo manager and posts
// the notifications the library panels listen to. Undo records call back into the organizer's
// undo-recording instance, so undoing a change registers its redo. An instance without an undo
// manager makes the same changes and records nothing.
class CLibraryCommands : public CUndoManagerProxy {
public:
    using IdAndFullName = std::pair<std::string, std::string>;
    using IdList = std::vector<IdAndFullName>;

    // One object to add.
    struct CNewLibObjectInfo {
        CNewLibObjectInfo(std::string id, std::string product, std::string description, std::string keywords,
                          std::string vendorName, std::shared_ptr<CXData> data, int index, std::string fullName)
            : m_id(std::move(id)), m_product(std::move(product)), m_description(std::move(description)),
              m_keywords(std::move(keywords)), m_vendorName(std::move(vendorName)), m_data(std::move(data)),
              m_index(index), m_fullName(std::move(fullName)) {}
        std::string m_id;
        std::string m_product;
        std::string m_description;
        std::string m_keywords;
        std::string m_vendorName;
        std::shared_ptr<CXData> m_data;
        int m_index = -1;
        std::string m_fullName;
    };

    // One removed placement as needed to put it back; the temporary file name is empty when the
    // object's files stayed in place.
    struct CCommandsInternalLibObjectInfo {
        CCommandsInternalLibObjectInfo(std::string id, std::string fullName, std::string tempFileName, int index)
            : m_id(std::move(id)), m_tempFileName(std::move(tempFileName)), m_index(index),
              m_fullName(std::move(fullName)) {}
        std::string m_id;
        std::string m_tempFileName;
        int m_index = -1;
        std::string m_fullName;
    };

    // `library` is the organizer the object commands change; `manager` may be null.
    CLibraryCommands(CLibraryOrganizer* library, CUndoManager* manager);
    ~CLibraryCommands() override;

    CUndoManager* getUndoManager() const override;

    // --- Object library ---
    bool deleteLibraryObjects(const IdList& objects, const std::string& name);
    bool addLibraryObjects(const std::vector<CNewLibObjectInfo>& infos, const std::string& name, IdList& out);
    bool addLibObject(const std::vector<CCommandsInternalLibObjectInfo>& infos, const std::string& name);
    bool editLibraryObject(const std::string& id, const std::string& fullName, const std::string& newFullName,
                           const std::string& description, const std::string& keywords, const std::string& vendorName,
                           const std::string& previewToken, const std::string& name, std::string& newId);
    bool substituteLibraryObject(const std::string& id, const std::string& fullName, const std::string& productId,
                                 const std::string& previewToken, const std::shared_ptr<CXData>& productData,
                                 const std::string& name, std::string& newId);
    bool moveLibraryObject(const std::string& id, const std::string& fullName, unsigned source, unsigned destination,
                           const std::string& name);
    bool addLibraryCategory(const std::string& path, const std::string& name);
    // A user category with its sub-categories (first) and its objects.
    bool removeLibraryCategory(const std::string& path, const std::string& name);
    bool removeLibCategory(const std::string& path, const std::string& name);

    // --- Material catalog ---
    bool addMaterialCategory(const std::string& path, const std::string& name);
    // A user category: its sub-categories first, then its materials, then the category itself.
    bool removeMaterialCategory(const std::string& path, const std::string& name);

    // Takes the materials' entries away (imported temporary ones as temporary materials) and back.
    bool removeMaterials(const IdList& materials, const std::string& name);
    bool addMaterials(const IdList& materials, const std::string& name, IdList& out);

    // A temporary material filed, taken away, and turned into a regular one and back; each
    // registers its inverse.
    bool addTempMaterial(const std::string& fullName, const std::string& id, const std::string& name);
    bool removeTempMaterial(const std::string& fullName, const std::string& id, const std::string& name);
    bool convertTempToRegularMaterial(const std::string& fullName, const std::string& id, const std::string& name);
    bool convertRegularToTempMaterial(const std::string& fullName, const std::string& id, const std::string& name);
    // Replaces the material by the script text; `startId` starts the id given back (empty: the
    // catalog's choice). Undo puts the old script back under the id given back.
    bool setMaterialScript(const std::string& id, const std::string& fullName, const std::string& script,
                           const std::string& startId, const std::string& name);
    // Saves a user copy of the engine material under the full name; `id` receives its id.
    bool createAndSaveMaterial(const Ogre::MaterialPtr& material, const std::string& fullName, std::string& id);

    // Posts the name with the keys "subviewName", "fullCategoryPath" and "CategoryPrefixGuid".
    static void sendNotification(const std::string& notification, const std::string& categoryPath);
    // The first candidate of the full name, " copy", " copy (1)", ... that `exists` refuses.
    template <class Exists> static std::string uniqueFullName(const std::string& fullName, Exists exists);

    CLibraryOrganizer* getLibrary() const { return m_library; }

private:
    void registerRecord(const std::string& name, const std::shared_ptr<class CUndoAction>& record);
    void postObjectsAdded(const IdList& pairs);

    CLibraryOrganizer* m_library;
    CUndoManager* m_undoManager;
};

template <class Exists> std::string CLibraryCommands::uniqueFullName(const std::string& fullName, Exists exists) {
    std::string candidate = fullName;
    for (int counter = 0; exists(candidate); ++counter) {
        candidate = fullName + " copy";
        if (counter > 0)
            candidate += " (" + std::to_string(counter) + ")";
    }
    return candidate;
}

} // namespace zelkcore
