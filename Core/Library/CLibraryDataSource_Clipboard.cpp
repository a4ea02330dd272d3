// Library items on the pasteboard: drag data, copy, cut, the asynchronous paste and the adding of
// pasteboard data to a category, which paste and "add to favourites" share.
#include "Core/Library/CLibraryDataSource.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/CZippedXmlSerializer.h"

namespace zelkcore {

namespace {

using Helper = CMaterialObjectGuidHelper;
using DataVector = std::vector<std::shared_ptr<CXData>>;

std::string lastComponent(const std::string& path) {
    const std::vector<std::string> parts = CBaseOrganizer::splitPath(path);
    return parts.empty() ? std::string() : parts.back();
}

} // namespace

// Each pasteboard type gets its own list. An object's product can appear in several of them: as a
// product document and once more under each elevation subtype found for it. Products and records
// are pushed in the order of `ids`, because addObjectsToCategory later pairs them by position
// alone.
void CLibraryDataSource::getDragData(const std::vector<std::string>& ids, DragData& out) const {
    out.clear();
    CLibraryOrganizer* library = m_isMaterialLibrary ? nullptr : CLibraryOrganizer::getOrganizer();
    for (const std::string& libraryId : ids) {
        const Helper id(libraryId);
        // This ends the loop instead of skipping, so the ids behind it are lost too: from an
        // object, a category and a second object, only the first object is exported.
        if (id.m_kind != Helper::kMaterial && id.m_kind != Helper::kObject)
            break;
        if (m_isMaterialLibrary) {
            if (id.m_kind == Helper::kMaterial)
                out[kMaterialInfosType].push_back(CMaterialInfo(id.m_guid, id.m_fullName, nullptr).asData());
            continue;
        }
        // Unlike a category, an id of the other library's kind is passed over and the loop goes
        // on.
        if (id.m_kind != Helper::kObject || !library)
            continue;
        const std::shared_ptr<CXData> product = library->getProductDataForObjectId(id.m_guid);
        // The record document embeds the product data, so it is null whenever no product is found.
        // It is also null when the full name in the id is no longer one of the object's names.
        const std::shared_ptr<CXData> record = library->getObjectDataById(id.m_guid, id.m_fullName);
        if (product)
            out[kProductDocumentsType].push_back(product);
        if (record)
            out[kObjectType].push_back(record);
        if (product)
            for (const std::string& kind : CRootSerializerClients::getElevationViewProductSubTypes(product))
                out[kind].push_back(product);
    }
}

void CLibraryDataSource::copy() {
    DragData data;
    getDragData(m_selectedIds, data);
    CXClipboard clipboard(true);
    for (const auto& [type, list] : data)
        clipboard.addContentVector(type, list);
}

// Copying has to come first: the pasteboard data is built from the selected library items, which
// the deletion then removes.
void CLibraryDataSource::cut() {
    copy();
    deleteItemsImpl(true);
}

// Materials need one read, objects two in sequence. The steps that touch the library run on the UI
// scheduler. If a read or a step throws, the value-based steps after it are skipped, and the last
// one, which takes the task itself, still runs and logs the exception.
void CLibraryDataSource::paste(int index) {
    const std::weak_ptr<CLibraryDataSource*> self = m_self;
    pplx::task_options onMainQueue(pplx::details::apple_ui_scheduler::instance());
    pplx::task_options onBackground(pplx::get_ambient_scheduler());
    auto clipboard = std::make_shared<CXClipboard>(false);
    if (m_isMaterialLibrary) {
        clipboard->getContentVectorAsync(kMaterialInfosType)
            .then(
                [self](const DataVector& infos) {
                    const std::shared_ptr<CLibraryDataSource*> source = self.lock();
                    if (!source)
                        return;
                    std::vector<std::string> ids;
                    (*source)->addMaterialsToCategory((*source)->m_categoryPath, infos, ids);
                },
                onMainQueue)
            .then([](const pplx::task<void>& done) { pplx::log_exceptions(done, "Can not paste from clipboard."); },
                  onBackground);
        return;
    }
    // The first step leaves the documents here for the second, which gets only the records as its
    // argument. Both run after paste has returned, so the vector is shared instead of living on
    // the stack.
    auto products = std::make_shared<DataVector>();
    clipboard->getContentVectorAsync(kProductDocumentsType)
        .then(
            [clipboard, products](const DataVector& documents) {
                *products = documents;
                // Returning the inner task makes the next step wait for it and receive the records
                // themselves. The captured `clipboard` keeps the pasteboard object alive until
                // this second read starts.
                return clipboard->getContentVectorAsync(kObjectType);
            },
            onMainQueue)
        .then(
            [self, products, index](const DataVector& records) {
                const std::shared_ptr<CLibraryDataSource*> source = self.lock();
                if (!source)
                    return;
                std::vector<std::string> ids;
                (*source)->addObjectsToCategory((*source)->m_categoryPath, records, *products, index, ids);
            },
            onMainQueue)
        .then([](const pplx::task<void>& done) { pplx::log_exceptions(done, "Can not paste from clipboard."); },
              onBackground);
}

// Entries that can't be read, or that lack an id or a name, are skipped, so `ids` can end up
// shorter than `datas`. On the early return `ids` keeps what it held before.
void CLibraryDataSource::addMaterialsToCategory(const std::string& categoryPath, const DataVector& datas,
                                                std::vector<std::string>& ids) {
    CLibraryCommands* commands = getUndoCommands();
    if (categoryPath.empty() || datas.empty() || !m_isMaterialLibrary || !commands)
        return;
    CLibraryCommands::IdList pairs;
    for (const std::shared_ptr<CXData>& data : datas) {
        const std::shared_ptr<CMaterialInfo> info = CMaterialInfo::fromData(data);
        if (!info || info->m_materialId.empty() || info->m_fullName.empty())
            continue;
        // Only the last component survives the paste: "Wood/Oak" put into the category "Mine"
        // becomes "Mine/Oak".
        const std::string name = lastComponent(info->m_fullName);
        if (name.empty())
            continue;
        pairs.emplace_back(info->m_materialId, joinPath(categoryPath, name));
    }
    CLibraryCommands::IdList results;
    commands->addMaterials(pairs, "Paste Material", results);
    ids.clear();
    for (const auto& [id, fullName] : results)
        ids.push_back(Helper::createMaterialFullNameGuid(fullName, id));
}

void CLibraryDataSource::addObjectsToCategory(const std::string& categoryPath, const DataVector& records,
                                              const DataVector& products, int index, std::vector<std::string>& ids) {
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    CLibraryCommands* commands = getUndoCommands();
    CUndoStack* undo = getUndoManager();
    if (categoryPath.empty() || products.empty() || m_isMaterialLibrary || !library || !commands || !undo)
        return;
    ids.clear();
    // Records and products are matched by index, so lists of different lengths can't be paired and
    // nothing is added. This return comes before the undo group is opened and so has nothing to
    // close.
    if (!records.empty() && records.size() != products.size())
        return;
    undo->beginUndoGrouping();
    std::vector<CLibraryCommands::CNewLibObjectInfo> infos;
    for (size_t i = 0; i < products.size(); ++i) {
        // The reader is opened only as a test that the data is a readable document and is dropped
        // at once; a product that fails is skipped while the others go on.
        if (!products[i] || !CZippedXmlSerializer::createDocumentReader(products[i], CRootSerializer::SM_Reader))
            continue;
        int count = 0;
        int readOnly = 0;
        if (!library->getCountObjects(categoryPath, count) || !library->getCountReadOnlyObjects(categoryPath, readOnly)) {
            // The group opened above has to be closed on this way out as well.
            undo->endUndoGrouping(true);
            return;
        }
        // A new object is kept behind the read-only ones. With 5 objects, 2 of them read-only,
        // index 1 becomes 2, 3 stays 3, 5 becomes -1, and -1 passes through. Nothing is added
        // until the loop is over, so the counts stay the same and all entries get the same
        // position.
        int position = index;
        if (index >= 0 && index < readOnly)
            position = readOnly;
        else if (index >= count)
            position = -1;
        if (records.empty()) {
            std::string name = CBaseOrganizer::trimAndReplaceForbiddenSymbols(
                CRootSerializerClients::getFirstProductName(products[i]));
            // The localized fallback goes through the same trimming, since a translation could
            // contain forbidden symbols too.
            if (name.empty())
                name = CBaseOrganizer::trimAndReplaceForbiddenSymbols(CXLocalizedString("Untitled"));
            infos.emplace_back(IfcGloballyUniqueId::generateGUID(), IfcGloballyUniqueId::generateGUID(), "", "", "",
                               products[i], position, joinPath(categoryPath, name));
            continue;
        }
        const std::vector<CLibraryOrganizer::ObjectPtr> read = CLibraryOrganizer::readObjectDocument(records[i], nullptr);
        if (read.empty() || !read.front() || read.front()->m_fullNames.empty())
            continue;
        const CLibraryOrganizer::CLibraryObject& record = *read.front();
        const std::string name = CBaseOrganizer::trimAndReplaceForbiddenSymbols(lastComponent(record.m_fullNames.front()));
        if (name.empty() || !CLibraryOrganizer::isObjectId(record.m_id))
            continue;
        // Here the object keeps the id and product id of its record, where the branch without
        // records generates new ones.
        infos.emplace_back(record.m_id, record.m_product, record.m_description, record.m_keywords,
                           record.m_vendorName, products[i], position, joinPath(categoryPath, name));
    }
    CLibraryCommands::IdList results;
    if (!infos.empty())
        commands->addLibraryObjects(infos, "Paste Object", results);
    undo->endUndoGrouping(true);
    for (const auto& [id, fullName] : results)
        ids.push_back(Helper::createObjectFullNameGuid(fullName, id));
}

void CLibraryDataSource::addToFavorites() {
    if (m_selectedIds.empty() || hasAnyCategory(m_selectedIds))
        return;
    std::vector<std::string> ids;
    if (m_isMaterialLibrary) {
        DataVector infos;
        for (const std::string& libraryId : m_selectedIds) {
            const Helper id(libraryId);
            infos.push_back(CMaterialInfo(id.m_guid, id.m_fullName, nullptr).asData());
        }
        if (!infos.empty())
            addMaterialsToCategory(getFavoritesCategory(true), infos, ids);
        return;
    }
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    if (!library)
        return;
    DataVector records;
    DataVector products;
    for (const std::string& libraryId : m_selectedIds) {
        const Helper id(libraryId);
        std::shared_ptr<CXData> record = library->getObjectDataById(id.m_guid, id.m_fullName);
        std::shared_ptr<CXData> product = library->getProductDataForObjectId(id.m_guid);
        // An item missing either part is left out of both lists, which keeps them equally long, as
        // addObjectsToCategory requires.
        if (record && product) {
            records.push_back(std::move(record));
            products.push_back(std::move(product));
        }
    }
    // -1 is also what addObjectsToCategory turns an index past the end into.
    if (!records.empty() && !products.empty())
        addObjectsToCategory(getFavoritesCategory(false), records, products, -1, ids);
}

} // namespace zelkcore
