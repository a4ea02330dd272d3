#pragma once

#include "Core/Commands/UIController.h"
#include "Core/Qt/CUndoManagerQt.h"

namespace quillo {

class MyDocument;

// The core's bridge to one document: the project owns it; it hands the core the document's undo
// stack and routes refreshes to the document's window.
class UIControllerQt : public zelkcore::UIController {
public:
    explicit UIControllerQt(MyDocument* document);

    zelkcore::CUndoManager* getUndoManager() const override;
    void destroyOgreDependentResources() override;
    void onUpdateUserInterface(bool update2DViews, bool update3DViews) override;

    MyDocument* getDocument() const { return m_document; }

private:
    MyDocument* m_document;
    mutable zelkcore::CUndoManagerQt m_undoManager;
};

} // namespace quillo
