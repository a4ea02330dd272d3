#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/Materials/CBaseOrganizer.h"

namespace zelkcore {

class CImage;
class CXImage;
class CLibrariesBackuper;
class CLibraryCommands;
class CProject;
class CRootSerializer;
class CUndoStack;
class CXData;

// The object library: the furniture, building elements and other products the user places from
// the library. Its category tree merges the trees of the content bundle, the content packs and
// the user's own folder; beside the tree it keeps one record per object GUID, read lazily from the
// object files. Edits are written to the user's folder at once; content locations are only read.
class CLibraryOrganizer : public CBaseOrganizer {
public:
    // One object of the library's tree. Objects keep the order the user gave them; their stored
    // keywords are looked up in the "Keywords" table once and kept.
    class CObjectItem : public CBaseOrganizer::CGUIDLibItem {
    public:
        CObjectItem(std::string name, std::string guid, std::string keyWords, bool isUser)
            : CGUIDLibItem(std::move(name), std::move(guid), isUser), m_keyWords(std::move(keyWords)) {}

        // "GUID", "customName", then "Keywords".
        void serialize(CRootSerializer& serializer) override;
        std::string getKeyWords() const override { return m_keyWords; }
        std::string getLocalizedKeyWords() const override { return m_localizedKeyWords; }
        void setLocalizedKeyWords(const std::string& keyWords) override { m_localizedKeyWords = keyWords; }
        bool isIndexedItem() const override { return true; }

        std::string m_keyWords;
        std::string m_localizedKeyWords;
    };

    // The record of one object. Full names are compared without one leading "/".
    class CLibraryObject {
    public:
        CLibraryObject() = default;
        CLibraryObject(std::string guid, std::string fullName, std::string description, std::string keywords,
                       std::string product, std::string vendorName, bool readOnly);

        // Only the GUID and the read-only state; loaded when first needed.
        static std::shared_ptr<CLibraryObject> createNotLoadedObject(const std::string& guid, bool isUser);

        bool addFullName(const std::string& name);
        // Refused for the first full name of a read-only record: it belongs to the content.
        bool removeFullName(const std::string& name);
        bool replaceFullName(const std::string& oldName, const std::string& newName);
        bool isContainFullName(const std::string& name) const;
        bool isReadOnly(const std::string& name, bool& readOnly) const;
        // Keywords, vendor and description joined by single blanks: what the tree searches.
        std::string searchText() const;

        // Writing stores nothing without data; reading leaves `data` empty (the product data is
        // read apart, when it is needed).
        void serialize(CRootSerializer& serializer, const std::shared_ptr<CXData>& data);

        bool m_loaded = false;
        std::string m_id;
        std::string m_description;
        std::string m_keywords;
        std::string m_product;
        std::string m_vendorName;
        std::vector<std::string> m_fullNames;
        bool m_readOnly = false;
        std::string m_pathes;
        int m_index = 0;
        std::string m_legacyName;
        std::string m_title;
        std::string m_preview;
    };
    using ObjectPtr = std::shared_ptr<CLibraryObject>;
    using ObjectMap = std::map<std::string, ObjectPtr>;

    // A vendor of library objects, as listed in a location's "Vendors.xml".
    class CVendorInfo {
    public:
        void serialize(CRootSerializer& serializer);
        bool m_isUser = false;
        std::string m_logo;
        std::string m_name;
        std::string m_url;
    };

    // One placement taken away by `removeLibraryObjects`.
    struct ResultRemoveObjInfo {
        std::string m_guid;
        std::string m_fullName;
        unsigned m_index = 0;
        bool m_lastPlace = false;
    };

    // Builds a new tree of the categories and entries of one side (user or read-only), keeping
    // the categories on the way to what it takes.
    class CSplitVisitor : public CVisitor {
    public:
        explicit CSplitVisitor(bool userSide) : m_userSide(userSide) {}
        using CVisitor::visit;
        void visit(CCategoryItem* category, Flags flags) override;
        static bool isItemForSave(const CCategoryItem* category, bool userSide);

        CObjPointer<CCategoryItem> m_root;

    private:
        bool m_userSide;
        CObjPointer<CCategoryItem> m_current;
    };

    static const char* const mPreviewExt;
    static const char* const mFavoritesCategoryPath;
    static const char* const mCategoryTreeFileName;
    static const char* const mLibrarySubPath;
    static const char* const mOldBuildingSubPath;
    static const char* const mOldFurnishingSubPath;
    static const char* const mVendorInforFileName;
    // The default favourites: 31 quoted object library ids joined by ", ".
    static const char* const mPredefObjItems;
    // Below the user's "/Library/": what start-up could neither read nor convert, set aside
    // instead of deleted.
    static const char* const mNotConvertedFolderName;

    CLibraryOrganizer();
    ~CLibraryOrganizer() override;
    CLibraryOrganizer(const CLibraryOrganizer&) = delete;
    CLibraryOrganizer& operator=(const CLibraryOrganizer&) = delete;

    // The library held by the global environment; null without it.
    static CLibraryOrganizer* getOrganizer();

    // --- Start-up ---
    void init() { initLibrary(); }
    // Loads every content location of the global environment (content bundle, packs, the user's
    // folder) in order, converting older layouts, then sets up the favourites.
    void initLibrary();
    // The same over explicit locations (path, kind of `CGlobals::ContentPathType`).
    void initLibrary(const std::vector<std::pair<std::string, int>>& locations);
    // Forgets everything and loads again.
    void resetAndInitLibrary();
    // Reads the library of newly installed content locations (path, kind) into the library,
    // read-only, and looks objects up in them from now on.
    void convertAdditionalContents(const std::vector<std::pair<std::string, int>>& locations);
    void initFromNewVersionContentDirectory(const std::string& location, bool isUser, CCategoryItem* tree,
                                            ObjectMap& objects);
    bool fixAndResaveObjectForNewIdentification(const std::string& itemsFolder, const std::string& productsFolder,
                                                bool isUser, CLibraryObject& record,
                                                std::shared_ptr<CXData>& productData);
    void setupFavoritesCategory();
    // Fills the favourites with the default ones whether they were filled before or not (they
    // must still be empty).
    void fillDefaultFavorites();

    // --- Records and lookups ---
    ObjectPtr getObjectById(const std::string& guid);
    ObjectPtr getObjectByIdInternal(const std::string& guid, bool load);
    bool isObjectExist(const std::string& guid) const;
    bool isObjectExist(const std::string& guid, const std::string& fullName);
    ObjectPtr getObject(const std::string& guid, const std::string& fullName);
    // Every object file of the GUID, content locations first, with true for the user's.
    void getObjectPaths(const std::string& guid, std::vector<std::pair<std::string, bool>>& out) const;
    static std::shared_ptr<CXData> getProductDataAtPath(const std::string& path);
    static bool hasProductDataAtPath(const std::string& path);
    std::shared_ptr<CXData> getProductDataForObjectId(const std::string& guid) const;
    // The record reduced to that one full name, with its product data, as a document.
    std::shared_ptr<CXData> getObjectDataById(const std::string& guid, const std::string& fullName);
    ObjectPtr loadObject(const std::string& guid);
    const std::vector<std::shared_ptr<CVendorInfo>>& getVendors();
    std::shared_ptr<CVendorInfo> getVendorInfoByName(const std::string& name);
    bool getCategoryObjects(const std::string& path, std::vector<CObjPointer<CObjectItem>>& out) const;
    bool getItemIndex(const std::string& guid, const std::string& fullName, int& index) const override;
    bool isUserObject(const std::string& guid, const std::string& fullName, bool& isUser);
    // The number of records, loaded or not.
    size_t getObjectCount() const { return m_objects.size(); }
    std::vector<std::string> getObjectIds() const;

    // --- Tree files ---
    // Writes the tree atomically; a null root removes the file.
    static bool saveAllCategoriesTree(const std::string& path, CCategoryItem* root);
    // The root category read from a tree file, with the document's serialize version; null when
    // the file holds none.
    static CObjPointer<CCategoryItem> readCategoriesTree(const std::string& path, unsigned* version);
    // The user's part of the tree, written to the user's tree file.
    bool saveUserCategoriesSubTree(CCategoryItem* root);
    void removeUserCategoriesSubTreeFile();
    static void mergeTrees(CCategoryItem* source, CCategoryItem* destination, bool isUser);
    // Records new to the destination are taken; full names the destination has are not added twice.
    static void mergeMaps(const ObjectMap& source, ObjectMap& destination);
    // The object list form of a document: "count" and "_0", "_1", ... on the current element.
    static void serialize(CRootSerializer& serializer, std::vector<ObjectPtr>& objects,
                          std::vector<std::shared_ptr<CXData>>& datas);
    static void serialize(CRootSerializer& serializer, std::vector<std::shared_ptr<CVendorInfo>>& vendors);
    // Reads a category tree's children (the "categories" and "items" lists) into `children`, or
    // writes them.
    static void serializeCategoryChildren(CRootSerializer& serializer, CCategoryItem* parent,
                                          std::vector<CObjPointer<CLibItem>>& children);
    static void serializeCategory(CRootSerializer& serializer, CCategoryItem& category);
    // The records of an object document; empty when it cannot be read. `version` receives the
    // document's serialize version.
    static std::vector<ObjectPtr> readObjectDocument(const std::string& path, unsigned* version);
    static std::vector<ObjectPtr> readObjectDocument(const std::shared_ptr<CXData>& data, unsigned* version);
    // A reader of a library document's text (plain XML); null when it is none.
    static CObjPointer<CRootSerializer> createRecordReader(const std::shared_ptr<CXData>& data);
    // One record with its data as document text.
    static std::shared_ptr<CXData> writeObjectDocument(const CLibraryObject& record,
                                                       const std::shared_ptr<CXData>& data);

    // --- User paths ---
    std::string getUserLocation() const;
    std::string getTempLocation() const;
    std::string constructUserObjectFilesPath() const;
    std::string constructUserObjectFilePath(const std::string& guid) const;
    std::string constructUserObjectPreviewFilePath(const std::string& guid) const;
    bool getPreviewPathName(const std::string& guid, std::string& path) const;
    std::string constructUserObjectTempFilePath(const std::string& name) const;
    std::string constructUserObjectPreviewTempFilePath(const std::string& name) const;
    std::string constructIndexFilePath() const;
    std::string getUserCategoriesTreeFilePath() const;
    std::string getNotConvertedFolderPath() const;
    static std::string constructUserObjectFileSubPath(const std::string& guid);
    static std::string constructUserObjectPreviewFileSubPath(const std::string& guid);
    static std::string getUserCategoriesTreeFileSubPath();
    // Whether a text is a braced GUID, the only form an id or a new product name may take.
    static bool isObjectId(const std::string& text);

    // --- Edits ---
    // Writes the record with its data atomically; the first full name of a read-only record is
    // left out (it belongs to the content). False for a record whose id is no GUID.
    bool saveLibraryObject(const std::string& folder, CLibraryObject& record, const std::shared_ptr<CXData>& data);
    void addOrUpdateObjectInTree(CCategoryItem* root, const CLibraryObject& record, bool update);
    void addOrUpdateObjectsInTree(CCategoryItem* root, const ObjectMap& objects, bool update);
    bool addUserItemToTree(const std::string& guid, const std::string& fullName, const std::string& searchText,
                           int index);
    ObjectPtr addNewObject(const std::string& guid, const std::string& fullName, const std::string& product,
                           const std::string& description, const std::string& keywords, const std::string& vendorName,
                           const std::shared_ptr<CXData>& productData, int index);
    std::string addObject(const std::string& guid, const std::string& fullName, const std::string& product,
                          const std::string& description, const std::string& keywords, const std::string& vendorName,
                          const std::shared_ptr<CXData>& productData, int index);
    bool initFromFile(const std::string& guid, const std::string& path, const std::string& fullName, int index);
    bool addReferenceForObject(const std::string& guid, const std::string& fullName, int index);
    bool updateLibraryObject(const std::string& guid, const std::string& oldFullName, const std::string& newFullName,
                             const std::string& description, const std::string& keywords, const std::string& vendorName,
                             bool force, std::string& newGuid);
    // The entry takes the new name and stays in its category; the record stores the same.
    bool renameObject(const ObjectPtr& record, const std::string& oldFullName, const std::string& newFullName);
    bool updateObjectProduct(const std::string& guid, const std::string& fullName, const std::string& product,
                             const std::shared_ptr<CXData>& data, std::string& newGuid);
    bool moveLibraryObject(const std::string& guid, const std::string& fullName, int from, int to);
    bool removeLibraryObject(const std::string& guid, const std::string& fullName, bool& lastPlace);
    void removeLibraryObjects(const std::vector<std::pair<std::string, std::string>>& pairs,
                              std::vector<ResultRemoveObjInfo>& results);

    // --- Categories and lists ---
    bool addCategory(const std::string& path) override;
    // Adds the category chain with the user flag to a tree.
    static bool addCategory(const std::string& path, bool isUser, CCategoryItem* root);
    bool removeCategory(const std::string& path);
    bool getCountCategories(const std::string& path, int& count) const override;
    bool collectCategories(const std::string& path, std::vector<BasicItemInfo>& out,
                           CollectingOption option) const override;
    bool collectCategoriesForMenu(std::vector<std::pair<BasicItemInfo, int>>& out) const override;
    bool isUserCategory(const std::string& path, bool& isUser) const override;
    bool getObjectCategories(const std::string& guid, std::vector<std::string>& out);
    bool getItemsInfoForCategory(const std::string& path, std::vector<BasicItemInfo>& out) const override;
    bool getItemInfoInCategoryAtIndex(const std::string& path, int index, BasicItemInfo& out) const override;

    // --- Conversion of older layouts ---
    bool tryConvertOldLibrary(const std::string& location, bool isUser, CCategoryItem* tree, ObjectMap& objects);
    bool convertOldVersionContent(const std::string& oldFolder, const std::string& productsFolder,
                                  const std::string& itemsFolder, bool isUser, CCategoryItem* tree, ObjectMap& objects,
                                  std::set<std::string>& convertedProducts);
    static void addObjectsToCategory(const std::string& path, const std::vector<ObjectPtr>& records,
                                     CCategoryItem* tree, ObjectMap& objects, bool isUser);
    void removeConvertedProducts(std::set<std::string>& names);
    // The braced text of a 22-character GUID text; empty when it is none.
    static std::string convertGUIDFrom64To16(const std::string& text);
    static void removeObjectsAndFilesWithAbsentProducts(const std::string& productsFolder,
                                                        std::vector<ObjectPtr>& records);
    static void removeObjectsWithAbsentPreview(std::vector<ObjectPtr>& records);
    void resaveLibObjectsAndProducts(const std::string& itemsFolder, const std::string& productsFolder,
                                     std::vector<ObjectPtr>& records, bool isUser, std::set<std::string>& names);
    // A product document of the property-list form cannot be read yet: null for it; other data
    // is returned as it is.
    static std::shared_ptr<CXData> convertOldProduct(const std::shared_ptr<CXData>& data);
    static std::shared_ptr<CXData> convertOldProduct(const std::string& path);
    static void substituteNotSupportedSumbolsInName(CLibraryObject& record);
    static bool indexSortPredicate(const ObjectPtr& a, const ObjectPtr& b) { return a->m_index < b->m_index; }
    // Moves a file of the user location that start-up could not use into the "not converted"
    // folder (keeping its path below the user's "/Library/"), never overwriting what is there.
    bool setAsideUserFile(const std::string& path);

    // --- Previews ---
    // One waiting preview: the object and its product document.
    struct PreviewGenData : public CRefCounter {
        std::string m_guid;
        std::shared_ptr<CXData> m_data;
    };
    // The object's preview image; null for an unknown object or one without a preview yet, which
    // is then queued when `generate` is set (a second request for the same object only with `force`).
    std::shared_ptr<CXImage> getPreview(const std::string& guid, bool generate, bool force);
    void pushToPreviewQueue(const CObjPointer<PreviewGenData>& request, bool force);
    CObjPointer<PreviewGenData> frontOfPreviewQueue() const;
    void popFromPreviewQueue();
    size_t getPreviewQueueSize() const;
    // Renders the queued previews one per idle pass of the main loop, 16 ms apart at least.
    static void schedulePreviewsGeneration();
    // Renders the front request into the object's preview file, posts "Library Object Preview
    // Generated" when it was written, and drops the request in any case.
    void generateFirstQueuedPreview();
    // The product document rendered into a 512-pixel preview: written to `path`, or encoded as PNG
    // into `out`; false with neither.
    static bool createAndSavePreview(CProject* project, const std::shared_ptr<CXData>& data, const std::string* path,
                                     std::shared_ptr<CXData>* out);
    // A picture product's picture scaled to fit the square, centred on black.
    static bool createAndSavePreviewFromCImage(CImage* picture, const std::string* path, std::shared_ptr<CXData>* out);

    // --- Mesh cleaning ---
    // Moves the user meshes no user object and no open project uses to the temporary mirror, in
    // an idle pass of the main loop.
    static void scheduleMeshCleanTask();
    // The whole clean-up at once.
    void cleanUnusedMeshes();
    // One pass of at most about `budget` of work (at least one object or one file): it collects
    // the meshes of the user's objects from where the last pass stopped, then moves what no one
    // uses; true when the clean-up is complete. A library edit in between starts it over.
    bool cleanUnusedMeshesPass(std::chrono::nanoseconds budget);
    struct MeshCleanCounters {
        size_t passes = 0;
        size_t objectsRead = 0;
        size_t restarts = 0;
        size_t filesMoved = 0;
    };
    const MeshCleanCounters& getMeshCleanCounters() const { return m_meshCleanCounters; }
    void resetMeshCleanCounters() { m_meshCleanCounters = MeshCleanCounters(); }
    // The last object whose meshes were collected by an unfinished pass; empty otherwise.
    const std::string& getMeshCleanResumeId() const { return m_lastScannedObjectId; }
    // Whether a clean-up has begun and is not complete, or one was asked for and has not begun.
    bool isMeshCleanInProgress() const {
        return !m_lastScannedObjectId.empty() || m_meshCollectionDone || m_meshCandidatesPlanned;
    }
    bool isMeshCleanRequested() const { return m_meshCleanRequested; }

    // --- The project's selection ---
    // The product document of the project's selected products; null without one.
    static std::shared_ptr<CXData> selectionDocument(CProject* project);
    // A new object of the selection in the category, named by its first product or "Untitled".
    bool addSelectionFromProjectToCategory(CProject* project, const std::string& category,
                                           std::vector<std::string>& results);
    // Replaces each selected product the object can replace by a copy of the object.
    bool substituteSelectionInProjectWithObject(CProject* project, const std::string& guid);
    // The user object takes the selection as its product, undoably.
    bool substituteLibraryObjectWithSelectionInProject(CProject* project, const std::string& guid,
                                                       const std::string& fullName, std::string& newGuid);
    bool canObjectSubstituteProducts(const std::string& guid, CProject* project);
    bool canSelectedProductMeshSubstituteLibraryObjectMesh(const std::string& guid, const std::string& fullName,
                                                           CProject* project);

    // --- Backup and restore ---
    // The user's records, previews when asked, and the meshes and images their products use.
    bool backupLibrary(CLibrariesBackuper& backuper, bool withPreviews, FileOperationProgressCallback* progress);
    // The user's library items replaced by or merged with those of an unpacked backup, then loaded.
    bool restoreLibrary(const std::string& folder, bool replace, FileOperationProgressCallback* progress);
    void rollbackRestoring() { resetAndInitLibrary(); }
    // Of the images and meshes a user object names, only those the user's folder holds.
    static void dropAbsentAndReadOnlyReps(std::vector<std::string>& names2D, std::vector<std::string>& meshNames);
    // The ".lod0config" and ".lod" side files the user's folder holds for the meshes.
    static void collectLodConfigsAndLodMeshes(const std::vector<std::string>& meshNames, std::vector<std::string>& out);
    // The side files among the user's meshes whose mesh is the content's or the application's.
    static void collectLodConfigAndLodMeshesOfReadOnlyMeshes(std::set<std::string>& out);
    // The user's product documents replaced by the backup's.
    bool replaceProducts(const std::string& productsFolder, FileOperationProgressCallback* progress);
    // The backup's objects merged into the user's: objects both have, then those only it has.
    bool mergeBackedupLibrary(const std::string& itemsFolder, const std::string& productsFolder,
                              FileOperationProgressCallback* progress);
    // Objects the user has as well take the backup's keywords and places.
    bool mergeExistingObjs(const std::string& itemsFolder, const std::vector<std::string>& fileNames,
                           FileOperationProgressCallback* progress);
    // Objects the user lacks are added, and content objects take the backup's user places.
    bool addItemsFromFiles(const std::vector<std::string>& fileNames, const std::string& itemsFolder,
                           const std::string& productsFolder, FileOperationProgressCallback* progress);
    // The sorted union of two keyword texts, one blank apart.
    static std::string mergedKeywords(const std::string& first, const std::string& second);
    // The braced object id of a record file name ("{GUID}.xml", or the 22-character form of old
    // layouts); empty for any other name.
    static std::string objectIdOfFileName(const std::string& name);
    // Whether a stem read from a document may name a file: not empty, no separator, not "..".
    static bool isPlainFileStem(const std::string& stem);
    // The one record of an object document; null when it holds none or several.
    static ObjectPtr readSingleBackupObject(const std::string& path, unsigned* version);
    // Every record of an old-layout folder as a user object, its product converted; the second
    // argument is not read.
    bool convertOldContent(const std::string& oldFolder, const std::string& ignored, const std::string& productsFolder,
                           FileOperationProgressCallback* progress);

    // --- Undo ---
    CLibraryCommands* getUndoCommands() const { return m_undoCommands.get(); }
    CLibraryCommands* getCommands() const { return m_commands.get(); }
    CUndoStack* getUndoManager() const { return m_undoManager.get(); }
    bool isLibraryChanged() const { return m_libraryChanged; }
    void setLibraryChanged(bool changed) { m_libraryChanged = changed; }

private:
    // The location kind of a path among the loaded locations; -1 when unknown.
    bool isUserLocationPath(const std::string& location) const;
    std::string userFolderOfType(int type) const;

    std::vector<std::pair<std::string, int>> m_locations;
    ObjectMap m_objects;
    std::vector<std::shared_ptr<CVendorInfo>> m_vendors;
    bool m_vendorsRead = false;
    mutable std::recursive_mutex m_objectsMutex;
    std::unique_ptr<CUndoStack> m_undoManager;
    std::unique_ptr<CLibraryCommands> m_undoCommands;
    std::unique_ptr<CLibraryCommands> m_commands;
    bool m_libraryChanged = false;
    mutable std::recursive_mutex m_previewMutex;
    std::deque<CObjPointer<PreviewGenData>> m_previewQueue;
    // The user's meshes, less the used ones, listed once the collection is complete.
    void planMeshMoves();

    std::vector<std::string> m_usedMeshes;
    std::string m_lastScannedObjectId;
    std::vector<std::string> m_meshCandidates;
    bool m_meshCandidatesPlanned = false;
    bool m_meshCollectionDone = false;
    // The meshes the read-only roots hold, listed with the plan.
    std::vector<std::string> m_readOnlyMeshes;
    // A pass of the idle chain: nothing when no clean-up runs and none was asked for.
    bool runRequestedMeshCleanPass();
    static void continueMeshCleanChain();
    std::atomic<bool> m_meshCleanRequested{false};
    MeshCleanCounters m_meshCleanCounters;
};

} // namespace zelkcore
