#pragma once

#include "Core/Commands/Undo/CUndoManagerProxy.h"

#include <memory>

namespace zelkcore {
class CUndoManagerQt;
} // namespace zelkcore

namespace quillo {

// The undo manager of a floating panel's window: it forwards every step to the undo manager of
// the document the panel shows, without keeping that document's manager alive. Without one, or
// once that document has gone, it answers as a manager with nothing to undo.
class IProxyUndoManager : public zelkcore::CUndoManagerProxy {
public:
    // Null forgets the target and a document's undo manager becomes it. Anything else (another
    // proxy, this one, the manager that keeps nothing) is refused and the target stays: a proxy
    // forwarding to a proxy could end up calling itself.
    void setRealUndoManager(zelkcore::CUndoManager* manager);
    // The live target, null without one.
    zelkcore::CUndoManager* getRealUndoManager() const;

    zelkcore::CUndoManager* getUndoManager() const override;

private:
    std::weak_ptr<zelkcore::CUndoManagerQt> m_realOne;
};

} // namespace quillo
