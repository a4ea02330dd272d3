#pragma once

#include "Core/Commands/Controller/UIController.h"
#include "Core/Qt/CUndoManagerQt.h"

#include <QPointer>

#include <memory>


namespace quillo {

class IProgressSheetController;
class IProgressWindow;
class MyDocument;

// The core's bridge to one document: the project owns it; it hands the core the document's undo
// stack, routes refreshes and view requests to the document's window and runs the document's long
// activities one after another.
class UIControllerQt : public zelkcore::UIController {
public:
    explicit UIControllerQt(MyDocument* document);
    ~UIControllerQt() override;

    zelkcore::CUndoManager* getUndoManager() const override;
    bool isReadOnly() const override;
    void destroyOgreDependentResources() override;
    void onUpdateUserInterface(bool update2DViews, bool update3DViews) override;
    void updateUserInterfaceAfterCameraMove(bool full) override;
    // The help text of the first view's tool goes to the window's status bar, when `view` is that
    // view or none is given.
    void updateHelpInterface(zelkcore::CViewResourcer* view) override;
    // The window's Material page shows the material the picking tool hovers (none: empty).
    void displayHoveredOverMaterial(const std::string& material, const zelkcore::CTextureTransform& transform) override;
    // The main 3D view's floating panels and gesture icon.
    void updateGestureOverlayPanelForAction(zelkcore::E3DOverlayAreaIcon icon) override;
    void updateAllFloatingPanelsPositionAndVisibility() override;
    void updateOverlayIcons() override;
    void refresh3DViews(bool resetCameraToViewContext, bool redraw) override;
    // The elevation pane takes its host again and is drawn anew.
    void reinitElevationViewUI(uint32_t changedFlags) override;
    // The document carries the selection out of the window's 2D view.
    void copyProductsByDragAndDrop() override;
    // 6 shows and focuses the 3D view, 8 opens the type dialog, 11 shows the elevation view and
    // 12-14 the library on its materials, objects or project-tree tab; the rest is not handled.
    bool performUICommand(zelkcore::EUICommand command) override;
    // The library's objects tab takes the selection through its new-object dialog.
    bool addSelectionToLibrary() override;
    // The document's window shows the roof assistant; false without a window.
    bool showRoofAssistantAndCloseUndoGroup(bool existingRoof) override;
    // Each activity runs on the main thread after the one before it has ended, inside one undo
    // group and one activity of the document; a failing, throwing or cancelled one closes its
    // group and lets the next run.
    void queueActivity(std::function<pplx::task<void>()> activity) override;
    // The window's progress sheet titled "Importing..."; its Cancel cancels the progress token.
    void showProgressDlgAsync() override;
    void closeProgressDlg() override;
    // Empty without a window or an open sheet.
    pplx::cancellation_token getProgressCancellationToken() const override;
    // A percentage: the sheet gets a hundredth of it.
    void setProgressValue(double percent) override;

    MyDocument* getDocument() const { return m_document; }
    // The sheet's window while it is up.
    IProgressWindow* getProgressDialog() const;

private:
    MyDocument* m_document;
    mutable zelkcore::CUndoManagerQt m_undoManager;
    // The sheet controller of the window this controller showed the sheet on.
    IProgressSheetController* progressSheet() const;
    bool m_progressShown = false;
    // Activities still queued when the controller goes find it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillo
