#pragma once

// A project whose controller keeps a real undo stack, with a ground storey to put products in,
// for driving the command object the way the interface does.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"

#include <memory>
#include <vector>

namespace quillotest {

using namespace zelkcore;

class StackController : public UIController {
public:
    explicit StackController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    void updateUserInterface(bool update2D, bool update3D) override {
        ++m_updates;
        if (m_runsUpdates)
            UIController::updateUserInterface(update2D, update3D);
    }
    bool isReadOnly() const override { return m_readOnly; }
    CView2DBaseResourcer* getActiveView2DResourcer() const override { return m_view; }
    // Counts the offers; the assistant is not there, so the caller closes its group.
    bool showRoofAssistantAndCloseUndoGroup(bool existingRoof) override {
        ++m_roofAssistantOffers;
        return UIController::showRoofAssistantAndCloseUndoGroup(existingRoof);
    }

    mutable CUndoStack m_stack;
    int m_updates = 0;
    bool m_readOnly = false;
    // Refreshes the project as the interface does, so that what the refresh records joins the
    // step being made.
    bool m_runsUpdates = false;
    CView2DBaseResourcer* m_view = nullptr;
    int m_roofAssistantOffers = 0;
};

// A model item of a unit box, so that furniture has sizes to change.
class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

struct CommandsTestProject {
    CommandsTestProject()
        : controller(new StackController(loop)), project(new CProject(controller, CProject::SKY_None)),
          ground(project->getCurrentBuildingStorey()), commands(project->getCommands(true)) {}
    // The records hold products: they go before the product tree does.
    ~CommandsTestProject() {
        stack().closeImplicitGroup();
        stack().removeAllActions();
    }

    CUndoStack& stack() { return controller->m_stack; }
    // Ends the main loop's pass, so what the pass registered becomes one step.
    void endPass() { stack().closeImplicitGroup(); }

    CObjPointer<CFurniture> addFurniture() {
        CObjPointer<CFurniture> furniture(new CFurniture(ground, true));
        furniture->createRepresentation(MODEL_VIEW, 1.0f)
            ->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
        furniture->invalidateModel();
        ground->addProduct(furniture.get());
        return furniture;
    }
    // A closed ring of storey walls 2.5 m high and 0.2 m thick through the corners, joined, with
    // the rooms the room database makes for them; the pass is ended.
    void addWallRing(CBuildingStorey* storey, const std::vector<CXPoint>& corners) {
        for (size_t i = 0; i < corners.size(); ++i) {
            CObjPointer<CWall> wall =
                CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.2f);
            storey->addProduct(wall.get());
            wall->moveXYControlTo(2, corners[(i + 1) % corners.size()], false);
            wall->createRepresentation(PLAN_VIEW, 0.01f);
        }
        storey->invalidateWallConnections(EWT_StoreyWall);
        commands->updateAllRoomDatabasesIfRequired();
        endPass();
    }
    void select(const std::vector<CProduct*>& products) {
        for (CProduct* product : products)
            project->getSelection()->selectProduct(product);
    }

    CXSimpleRunLoop loop;
    StackController* controller;
    std::unique_ptr<CProject> project;
    CBuildingStorey* ground;
    CCommands* commands;
};

} // namespace quillotest
