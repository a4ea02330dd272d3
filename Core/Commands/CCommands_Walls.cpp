// Commands of the wall network: adding and removing products, moving wall handles and changing
// wall end connections, each with the record that undoes it.
#include "Core/Commands/CCommands.h"

#include "Core/Commands/CSelection.h"
#include "Core/Commands/CUndoAction.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CWall.h"

#include <memory>

namespace zelkcore {

namespace {

// Undoing an addition removes the product again, and undoing a removal puts it back; each runs the
// opposite command, which records the redo.
struct ProductInsertionRecord : CUndoAction {
    ProductInsertionRecord(CCommands* commands, CProduct* product, CSpatialStructure* parent, bool remove)
        : m_commands(commands), m_product(product), m_parent(parent), m_remove(remove) {}
    void Invoke() override {
        if (m_remove)
            m_commands->removeProductFromSpatialStructure(m_product.get(), true);
        else
            m_commands->addProductToSpatialStructure(m_product.get(), m_parent.get(), true);
    }
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    CObjPointer<CSpatialStructure> m_parent;
    bool m_remove;
};

struct WallPlacementRecord : CUndoAction {
    WallPlacementRecord(CCommands* commands, CWall* wall) : m_commands(commands), m_wall(wall) {
        wall->getWallPlacementAndControls(m_values);
    }
    void Invoke() override {
        m_commands->createUndoForWallPlacementAndControls(m_wall.get());
        m_wall->setWallPlacementAndControls(m_values);
    }
    CCommands* m_commands;
    CObjPointer<CWall> m_wall;
    CWall::CWallPlacementAndControls m_values;
};

struct WallConnectionRecord : CUndoAction {
    WallConnectionRecord(CCommands* commands, CWall* wall, const CWallConnection& connection, bool end)
        : m_commands(commands), m_wall(wall), m_connection(connection), m_end(end) {}
    void Invoke() override { m_commands->changeWallConnection(m_wall.get(), m_connection, m_end); }
    CCommands* m_commands;
    CObjPointer<CWall> m_wall;
    CWallConnection m_connection;
    bool m_end;
};

bool samePlacementAndControls(const CWall::CWallPlacementAndControls& a, const CWall::CWallPlacementAndControls& b) {
    if (a.location != b.location || a.orientation != b.orientation || a.scale != b.scale)
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.controls[i] != b.controls[i])
            return false;
    return true;
}

} // namespace

bool CCommands::addProductToSpatialStructure(CProduct* product, CSpatialStructure* structure, bool withEvents) {
    if (!product || !structure)
        return false;
    const CObjPointer<CProduct> holder(product);
    if (withEvents)
        structure->insertProduct(product, nullptr);
    else
        structure->addProduct(product);
    registerUndo(std::make_shared<ProductInsertionRecord>(this, product, structure, true));
    return true;
}

bool CCommands::removeProductFromSpatialStructure(CProduct* product, bool) {
    CSpatialStructure* parent = product ? product->getParent() : nullptr;
    if (!parent)
        return false;
    const CObjPointer<CProduct> holder(product);
    const CObjPointer<CSpatialStructure> parentHolder(parent);
    if (CSelection* selection = product->getProjectSelection())
        selection->deselectProduct(holder);
    if (parent->removeProduct(product) < 0)
        return false;
    registerUndo(std::make_shared<ProductInsertionRecord>(this, product, parent, false));
    return true;
}

bool CCommands::moveHandle(CProduct* product, const CXPoint& point, int handle, bool option) {
    if (!product)
        return false;
    if (!product->isKindOf(ECI_Wall)) {
        if (product->isLocked())
            return false;
        return product->moveXYControlTo(handle, point, nullptr) >= 0;
    }
    auto* wall = static_cast<CWall*>(product);
    CWall::CWallPlacementAndControls before, after;
    wall->getWallPlacementAndControls(before);
    auto record = std::make_shared<WallPlacementRecord>(this, wall);
    wall->moveXYControlTo(handle, point, option);
    wall->getWallPlacementAndControls(after);
    // A refused move leaves the wall as it was and no record.
    if (samePlacementAndControls(before, after))
        return false;
    registerUndo(record);
    return true;
}

bool CCommands::createUndoForWallPlacementAndControls(const CObjPointer<CWall>& wall) {
    if (!wall)
        return false;
    registerUndo(std::make_shared<WallPlacementRecord>(this, wall.get()));
    return true;
}

void CCommands::createUndoForWallConnection(const CObjPointer<CWall>& wall, const CWallConnection& connection, bool end) {
    if (wall)
        registerUndo(std::make_shared<WallConnectionRecord>(this, wall.get(), connection, end));
}

void CCommands::changeWallConnection(const CObjPointer<CWall>& wall, const CWallConnection& connection, bool end) {
    if (!wall)
        return;
    createUndoForWallConnection(wall, wall->getConnection(end), end);
    wall->changeConnection(end, connection, true);
}

bool CCommands::setSelectedWallsLength(float) {
    return false;
}

bool CCommands::resizeWallSmart(CWall*, float, EResizeType*) {
    return false;
}

bool CCommands::setWallDeltaLength(const CObjPointer<CWall>&, double, EResizeType*) {
    return false;
}

bool CCommands::createUndoForAllOperatedWallPlacementAndControls(const COperationData*) {
    return true;
}

bool CCommands::setSelectedWallsThickness(float) {
    return false;
}

bool CCommands::moveWallForNewThickness(CWall*, float, int) {
    return false;
}

bool CCommands::moveWallSideForNewThickness(CWall*, float, int) {
    return false;
}

bool CCommands::moveHandleOperation(const CObjPointer<CProduct>&, const CXSize&, int, bool) {
    return false;
}

void CCommands::setHandleExtension(const CObjPointer<CWall>&, int, float) {}

void CCommands::setDefaultMasterWall(const CMasterWallInfo&) {}

bool CCommands::applyMasterWallSettings(const CObjPointer<CProduct>&, const CMasterWallInfo&) {
    return false;
}

bool CCommands::setMaterialName(const CObjPointer<CProduct>&, const std::string&, int) {
    return false;
}

bool CCommands::moveConnectedWall(CWall*, float, int) {
    return false;
}


} // namespace zelkcore
