#include "Core/Import/CImageImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"

namespace zelkcore {

CObjPointer<CProduct> CImageImporter::importNative(CSpatialStructure* structure, CBaseImporterExtras&) {
    if (!structure || !CXPictureLimits::isFileAllowed(m_path))
        return nullptr;
    CProject* project = structure->getProject();
    CViewContext* context = project ? project->getViewContext(m_as3D ? MODEL_VIEW : PLAN_VIEW) : nullptr;
    CObjPointer<CProduct> product;
    if (m_as3D) {
        CGlobals* globals = CGlobals::getSingleton();
        std::string texture;
        if (!globals || !globals->importTexture(m_path, texture))
            return nullptr;
        const std::string name = CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(m_path));
        const float sizeFactor = context ? context->getZoom() : 1.0f;
        if (CObjPointer<CSprite> sprite = CSprite::create(structure, texture, name, sizeFactor))
            product = CObjPointer<CProduct>(sprite.get());
    } else {
        if (CObjPointer<CImage> image = CImage::createImage(structure, m_path, CXPoint(0, 0), context))
            product = CObjPointer<CProduct>(image.get());
    }
    if (!product)
        return nullptr;
    if (updateProgress(100) || isCancelled())
        return nullptr;
    return product;
}

} // namespace zelkcore
