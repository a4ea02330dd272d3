#pragma once

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <cmath>
#include <memory>
#include <vector>

namespace quillotest {

using namespace zelkcore;

// An undo manager that keeps every record it is given, so tests can count them and undo them all.
class RecordingUndoManager : public CUndoManager {
public:
    void registerUndo(const std::shared_ptr<CUndoAction>& action) override {
        if (m_undoing)
            m_redo.push_back(action);
        else
            m_records.push_back(action);
    }
    bool isUndoing() const override { return m_undoing; }
    // Runs every record, the last first, and forgets them.
    void undoAll() {
        std::vector<std::shared_ptr<CUndoAction>> records;
        records.swap(m_records);
        m_undoing = true;
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            (*it)->Invoke();
        m_undoing = false;
    }
    size_t count() const { return m_records.size(); }
    const std::vector<std::shared_ptr<CUndoAction>>& records() const { return m_records; }
    void clear() { m_records.clear(); }

private:
    std::vector<std::shared_ptr<CUndoAction>> m_records;
    std::vector<std::shared_ptr<CUndoAction>> m_redo;
    bool m_undoing = false;
};

class UndoController : public UIController {
public:
    explicit UndoController(CUndoManager* manager) : m_manager(manager) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return m_manager; }

private:
    CUndoManager* m_manager;
};

// A project with undo whose current storey receives the walls of a test.
struct WallStorey {
    GlobalsWithRoots globals;
    RecordingUndoManager undo;
    CProject project{new UndoController(&undo)};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();

    CCommands* commands() { return project.getCommands(true); }

    // A storey wall from one plan point to another, added to the storey.
    CObjPointer<CWall> add(CXPoint from, CXPoint to, float thickness = 0.2f) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, thickness);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        return wall;
    }

    std::vector<CObjPointer<CWall>> walls() const {
        std::vector<CObjPointer<CWall>> found;
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Wall))
                found.emplace_back(static_cast<CWall*>(product.get()));
        return found;
    }
};

inline float distance(const CXPoint& a, const CXPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace quillotest
