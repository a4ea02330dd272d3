// The exchanges between the library and a project's selection: the selection becomes a new
// object, the selection is replaced by copies of an object, and a user object takes the selection
// as its new product.
#include "Core/Library/CLibraryOrganizer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Import/CResourceMover.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Walls/CPanel.h"

namespace zelkcore {

namespace {

using Products = std::vector<CObjPointer<CProduct>>;

Products selectedProducts(CProject* project) {
    Products selected;
    if (project) {
        project->getSelection()->updateCache();
        project->getSelection()->getSortedSelectedProducts(selected);
    }
    return selected;
}

COperationData* operationDataOf(CProject* project) {
    UIController* controller = project ? project->getUIController() : nullptr;
    return controller ? controller->getOperationData() : nullptr;
}

} // namespace

std::shared_ptr<CXData> CLibraryOrganizer::selectionDocument(CProject* project) {
    COperationData* operation = operationDataOf(project);
    const Products selected = selectedProducts(project);
    if (!operation || selected.empty() ||
        !operation->beginOperation(selected, EOper_DataCollection, EOB_None, false, nullptr))
        return nullptr;
    std::shared_ptr<CXData> document = CRootSerializerClients::documentDataForProducts(operation->getOperatedProducts());
    operation->endOperation();
    return document;
}

bool CLibraryOrganizer::addSelectionFromProjectToCategory(CProject* project, const std::string& category,
                                                          std::vector<std::string>& results) {
    results.clear();
    if (!project || category.empty() || !m_commands)
        return false;
    const std::shared_ptr<CXData> document = selectionDocument(project);
    if (!document)
        return false;
    std::string name = trimAndReplaceForbiddenSymbols(CRootSerializerClients::getFirstProductName(document));
    if (name.empty())
        name = trimAndReplaceForbiddenSymbols(CXLocalizedString("Untitled"));
    const std::string id = IfcGloballyUniqueId::generateGUID();
    std::vector<CLibraryCommands::CNewLibObjectInfo> infos;
    infos.emplace_back(id, IfcGloballyUniqueId::generateGUID(), "", "", "", document, -1,
                       childPath(category, name));
    CLibraryCommands::IdList added;
    const bool done = m_commands->addLibraryObjects(infos, "", added);
    for (const auto& [guid, fullName] : added)
        results.push_back(guid);
    if (done)
        CResourceMover::findAndMoveTempResourcesToPermanentFolder(document);
    return done && !added.empty();
}

bool CLibraryOrganizer::canObjectSubstituteProducts(const std::string& guid, CProject* project) {
    if (!project || project->getSelection()->selectionCount() == 0)
        return false;
    const std::shared_ptr<CXData> data = getProductDataForObjectId(guid);
    if (!data)
        return false;
    Products replaceable;
    CRootSerializerClients::getSubstitutableProds(data, selectedProducts(project), replaceable);
    return !replaceable.empty();
}

bool CLibraryOrganizer::canSelectedProductMeshSubstituteLibraryObjectMesh(const std::string& guid,
                                                                          const std::string&, CProject* project) {
    if (!project)
        return false;
    const ObjectPtr record = getObjectByIdInternal(guid, true);
    if (!record || record->m_readOnly)
        return false;
    std::vector<std::string> meshes;
    CRootSerializerClients::getRepresentationName(getProductDataForObjectId(guid), nullptr, false, &meshes);
    const Products selected = selectedProducts(project);
    if (meshes.size() != 1 || selected.size() != 1)
        return false;
    const CRepresentation* model = selected.front()->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model || model->getItems().size() != 1 || !model->getItems().front())
        return false;
    const std::string mesh = model->getItems().front()->getName();
    return !mesh.empty() &&
           CXFileManager::fileExistsAtPath(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, mesh));
}

bool CLibraryOrganizer::substituteSelectionInProjectWithObject(CProject* project, const std::string& guid) {
    if (!project || guid.empty())
        return false;
    const std::shared_ptr<CXData> data = getProductDataForObjectId(guid);
    CCommands* commands = project->getCommands(true);
    if (!data || !commands)
        return false;
    Products replaceable;
    CRootSerializerClients::getSubstitutableProds(data, selectedProducts(project), replaceable);
    {
        CXOgreLockGuard lock;
        for (const CObjPointer<CProduct>& old : replaceable) {
            CObjPointer<CSpatialStructure> structure(old->getParent());
            if (!structure)
                continue;
            CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
                data, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
            if (!reader)
                continue;
            Products read;
            CSpatialStructure::serialize(structure, *reader, read, false);
            // Only a document of exactly one product replaces anything; what was read is let go.
            if (read.size() != 1)
                continue;
            const CObjPointer<CProduct>& fresh = read.front();
            fresh->afterLoadEvent(MODEL_VIEW);
            const Ogre::AxisAlignedBox oldBox = old->getGlobalAABB(0);
            const Ogre::AxisAlignedBox newBox = fresh->getGlobalAABB(0);
            if (old->isKindOf(ECI_Panel))
                if (CObjPointer<CPanel> panel(dynamic_cast<CPanel*>(old.get())); panel)
                    commands->removePanelFromAllPanelHosts(panel);
            commands->removeProductFromSpatialStructure(old.get(), false);
            if (oldBox.isFinite() && newBox.isFinite())
                fresh->moveBy(oldBox.getCenter() - newBox.getCenter());
            else
                fresh->moveTo(old->getLocation(), false);
            fresh->orientTo(old->getDirection());
            if (fresh->isKindOf(ECI_Column))
                if (CBuildingStorey* storey = structure->getMyBuildingStorey())
                    if (auto* column = dynamic_cast<CColumn*>(fresh.get()))
                        column->_setHeight(storey->getHeight());
            commands->addProductToSpatialStructure(fresh.get(), structure.get(), false);
            if (fresh->isKindOf(ECI_Panel)) {
                if (CObjPointer<CPanel> panel(dynamic_cast<CPanel*>(fresh.get())); panel)
                    commands->snapAndInsertPanelIntoHost(panel, true);
            } else if (CGlueableObject* glued = fresh->asGlueableObject()) {
                glued->glueToElement(0.1f);
            }
        }
    }
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return true;
}

bool CLibraryOrganizer::substituteLibraryObjectWithSelectionInProject(CProject* project, const std::string& guid,
                                                                      const std::string& fullName,
                                                                      std::string& newGuid) {
    if (!project || guid.empty() || fullName.empty() || !m_undoCommands)
        return false;
    COperationData* operation = operationDataOf(project);
    const Products selected = selectedProducts(project);
    const std::shared_ptr<CXData> document =
        operation && !selected.empty() ? operation->dataForOperatedProducts(selected, EOper_DataCollection, EOB_None)
                                       : nullptr;
    if (!document)
        return false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        bool isUser = false;
        if (!isUserObject(guid, fullName, isUser) || !isUser)
            return false;
        if (!CRootSerializer::createDocumentReader(document, CRootSerializer::SM_Reader))
            return false;
    }
    const std::string productId = IfcGloballyUniqueId::generateGUID();
    if (!CResourceMover::findAndMoveTempResourcesToPermanentFolder(document))
        return false;
    if (!m_undoCommands->substituteLibraryObject(guid, fullName, productId, std::string(), document,
                                                 "Substitute with selection in project", newGuid))
        return false;
    m_libraryChanged = true;
    scheduleMeshCleanTask();
    return true;
}

} // namespace zelkcore
