/*
 * Builds the small project shown in a library preview and swaps its contents. insertProductsData
 * reads a document into a separate list, replaces the storey's products only once that list is
 * known to hold something, and then rebuilds the 3D shapes and aims the camera. clear empties the
 * same storey.
 */
#include "UI/Qt/Library/ILibraryPreviewProject.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CView3DResourcer.h"

#include <vector>

namespace quillo {

using namespace zelkcore;

CObjPointer<CProject> ILibraryPreviewProject::create(bool specular) {
    CObjPointer<CProject> project(new CProject(nullptr, CProject::SKY_None));
    project->initLights(specular);
    project->disableSceneManagerBackLink();
    return project;
}

bool ILibraryPreviewProject::insertProductsData(CProject* project, CView3DResourcer* controller,
                                                const std::shared_ptr<CXData>& data) {
    // A missing project fails silently; a project without a storey also logs a message.
    CSpatialStructure* structure = project ? project->getCurrentSpatialStructurePtr(MODEL_VIEW) : nullptr;
    if (!structure) {
        if (project)
            CXLogMessage(CXLogTypeMessage, "No building storey");
        return false;
    }
    if (!data)
        return false;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    if (!reader)
        return false;
    // Read aside first, so that a document without products leaves the shown ones.
    CObjPointer<CSpatialStructure> owner(structure);
    std::vector<CObjPointer<CProduct>> products;
    CSpatialStructure::serialize(owner, *reader, products, false);
    if (products.empty())
        return false;
    // The point of no return: each failure exit lies above it.
    structure->removeAllProducts();
    for (const CObjPointer<CProduct>& product : products) {
        // Each product finishes its loading before it joins the storey; the 3D shapes are rebuilt
        // once, after the last one.
        product->afterLoadEvent(IFC_NO_VIEW);
        structure->insertProduct(product.get(), controller);
    }
    project->updateInvalid3DRepresentations();
    if (controller) {
        if (CSelection* selection = controller->selection())
            selection->deselectAll();
        // The storey itself is passed as the product to frame, so the view covers all that was
        // inserted, not just one product.
        controller->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(structure), EPA_FrontSideAndAbove);
        controller->resetPreviewCamera();
    }
    return true;
}

void ILibraryPreviewProject::clear(CProject* project, CView3DResourcer* controller) {
    if (CSpatialStructure* structure = project ? project->getCurrentSpatialStructurePtr(MODEL_VIEW) : nullptr) {
        structure->removeAllProducts();
        project->updateInvalid3DRepresentations();
    }
    if (controller) {
        controller->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(), EPA_FrontSideAndAbove);
        controller->invalidateView();
    }
}

} // namespace quillo
