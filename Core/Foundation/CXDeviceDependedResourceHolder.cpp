/*
 * A holder is registered with its manager from construction to destruction; with a null manager
 * both steps are skipped.
 */
#include "Core/Foundation/CXDeviceDependedResourceHolder.h"

#include "Core/Foundation/CXDeviceDependedResourceManager.h"

namespace zelkcore {

CXDeviceDependedResourceHolder::CXDeviceDependedResourceHolder(CXDeviceDependedResourceManager* manager)
    : m_pManager(manager) {
    if (m_pManager)
        m_pManager->addHolder(this);
}

CXDeviceDependedResourceHolder::~CXDeviceDependedResourceHolder() {
    if (m_pManager)
        m_pManager->removeHolder(this);
}

} // namespace zelkcore
