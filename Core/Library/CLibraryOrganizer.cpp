#include "Core/Library/CLibraryOrganizer.h"

#include "Core/Environment/CGlobals.h"

namespace zelkcore {

CLibraryOrganizer::CLibraryOrganizer() = default;

CLibraryOrganizer::~CLibraryOrganizer() = default;

CLibraryOrganizer* CLibraryOrganizer::getOrganizer() {
    CGlobals* globals = CGlobals::getSingleton();
    return globals ? globals->getLibraryOrganizer() : nullptr;
}

void CLibraryOrganizer::init() {}

} // namespace zelkcore
