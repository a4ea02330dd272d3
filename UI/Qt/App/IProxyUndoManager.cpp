#include "UI/Qt/App/IProxyUndoManager.h"

#include "Core/Qt/CUndoManagerQt.h"

namespace quillo {

using namespace zelkcore;

void IProxyUndoManager::setRealUndoManager(CUndoManager* manager) {
    if (!manager) {
        m_realOne.reset();
        return;
    }
    if (auto* document = dynamic_cast<CUndoManagerQt*>(manager))
        m_realOne = document->weakReference();
}

CUndoManager* IProxyUndoManager::getRealUndoManager() const {
    // The reference owns nothing: the pointer stays valid only while the manager lives, which on
    // the main thread is until the next return to the event loop at least.
    return m_realOne.lock().get();
}

CUndoManager* IProxyUndoManager::getUndoManager() const {
    CUndoManager* real = getRealUndoManager();
    return real ? real : getFakeUndoManager();
}

} // namespace quillo
