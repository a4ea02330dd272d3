#include "Core/Materials/CMaterialOrganizer.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/CResourceLocator.h"

namespace zelkcore {

CMaterialOrganizer::CMaterialOrganizer() = default;

CMaterialOrganizer::~CMaterialOrganizer() = default;

CMaterialOrganizer* CMaterialOrganizer::getOrganizer() {
    CGlobals* globals = CGlobals::getSingleton();
    return globals && isOgreAlive() ? globals->getMaterialOrganizer() : nullptr;
}

void CMaterialOrganizer::init() {}

void CMaterialOrganizer::clearMaterialExportQueue(bool) { m_exportFileName.clear(); }

std::string CMaterialOrganizer::getPreviewsPath() { return CResourceLocator::getUserResourcePath() + "/Materials Previews"; }

} // namespace zelkcore
