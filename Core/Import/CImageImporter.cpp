#include "Core/Import/CImageImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <algorithm>
#include <vector>

namespace zelkcore {

namespace {

// The pictures among the imported textures now.
std::vector<std::string> importedTextures() {
    std::vector<std::string> names;
    CXFileManager::contentsOfDirectoryAtPath(CResourceLocator::constructTempUserPath(CResourceLocator::Textures, "Imported"),
                                             names);
    return names;
}

} // namespace

CObjPointer<CProduct> CImageImporter::importNative(CSpatialStructure* structure, CBaseImporterExtras&) {
    if (!structure || !CXPictureLimits::isFileAllowed(m_path))
        return nullptr;
    CProject* project = structure->getProject();
    CViewContext* context = project ? project->getViewContext(m_as3D ? MODEL_VIEW : PLAN_VIEW) : nullptr;
    CObjPointer<CProduct> product;
    // What a cancelled import made is taken away again: the 3D image's material and, when this
    // import brought it, its texture.
    std::string newTexture;
    if (m_as3D) {
        CGlobals* globals = CGlobals::getSingleton();
        const std::vector<std::string> before = importedTextures();
        std::string texture;
        if (!globals || !globals->importTexture(m_path, texture))
            return nullptr;
        const std::string file = CXFileManager::lastPathComponent(texture);
        if (std::find(before.begin(), before.end(), file) == before.end())
            newTexture = texture;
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
    if (updateProgress(100) || isCancelled()) {
        if (auto* sprite = dynamic_cast<CSprite*>(product.get())) {
            CBaseImporterExtras written;
            for (unsigned i = 0; i < sprite->getMaterialNamesCount(); ++i)
                if (!sprite->getMaterialNameAt(i).empty())
                    written.importedMaterialNames.push_back(sprite->getMaterialNameAt(i));
            cleanAfterImportCancelled(&written);
        }
        if (!newTexture.empty())
            CXFileManager::removeItemAtPath(CResourceLocator::constructTempUserPath(CResourceLocator::Textures, newTexture));
        return nullptr;
    }
    return product;
}

} // namespace zelkcore
