#pragma once

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"

#include <OgreMatrix4.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zelkcore {

class CProduct;
class CProject;
class CSpatialStructure;
class CView2DBaseResourcer;
class CXData;

// How `beginOperation` chooses and begins the products, as bits.
enum EOperBehaviour : uint32_t {
    EOB_None = 0,
    // Locked products take part too.
    EOB_IncludeLocked = 0x1,
    // Walls joined to other walls at their ends are left out.
    EOB_SkipJoinedWalls = 0x2,
    // Walls joined to other walls at their ends are begun as joined walls (kind 2, or 3 with the
    // flag of `beginOperation`) instead of the operation's kind.
    EOB_JoinedWallsAsJoined = 0x4,
    // When a dormer standing on a roof takes part, all roofs are rebuilt once.
    EOB_RebuildRoofsForDormers = 0x8,
    // Wall panels and openings keep their hosts when they begin and look for none when they end:
    // the caller links them itself (the 3D panel mover).
    EOB_KeepPanelHosts = 0x10,
};

// The state of one interactive move, rotate or resize: the products taking part, in the order
// they were begun, each with its placement at the start. Products join and leave through their own
// `beginOper` and `endOper`. Every step of a drag is computed from the start placements, never from
// the previous step, so that a drag can be replayed or reversed without drift.
class COperationData {
public:
    // One start record per operated product.
    struct AdditionalInfo {
        // Bit of `flags`: the transforms between the start parent and the operation structure are
        // real; without it both are the identity.
        static constexpr uint32_t kHasTransforms = 0x1;

        AdditionalInfo(const CPlacement& start, const CProduct* parent, const CProduct* structure);

        CPlacement startPlacement;
        Ogre::Matrix4 parentToStructure = Ogre::Matrix4::IDENTITY;
        Ogre::Matrix4 structureToParent = Ogre::Matrix4::IDENTITY;
        uint32_t flags = 0;
        // For panels moved in a 2D or the 3D view, their hosts at the start.
        std::vector<CObjPointer<CProduct>> startHosts;
    };

    COperationData();
    COperationData(const COperationData&) = delete;
    COperationData& operator=(const COperationData&) = delete;
    virtual ~COperationData();

    virtual CProject* getProject() const = 0;
    // The 2D view controller in which the operation runs; null when none.
    virtual CView2DBaseResourcer* getOperatedViewResourcer() const;

    // Begins the eligible products (products glued to others after the rest) with `oper`; a
    // previous operation still running is ended first. `flag` picks kind 3 over 2 for joined walls;
    // a null structure computes in world space. True when at least one product was begun.
    bool beginOperation(const std::vector<CObjPointer<CProduct>>& products, EOper oper, uint32_t behaviour,
                        bool flag, const CObjPointer<CSpatialStructure>& structure);
    // Lets every operated product finish, then forgets them and clears the project's mark.
    void endOperation();

    // Lists the product once, with its current placement as the start, and marks the project's
    // operation in progress.
    void beginOperateWithProduct(const CObjPointer<CProduct>& product);
    void endOperateWithProduct(const CObjPointer<CProduct>& product);

    // The products of a copy operation (kind 8) with their dependents as one product document;
    // null when nothing could be collected.
    std::shared_ptr<CXData> dataForOperatedProducts(const std::vector<CObjPointer<CProduct>>& products, EOper oper,
                                                    uint32_t behaviour);

    // Places the operated products for a drag: `change` is the whole change since the start (it may
    // turn), `translationChange` the same without the turn, for products that may not turn. Products
    // dependent on others follow them afterwards.
    void changePlacementForOperatedProducts(const Ogre::Matrix4& change, const Ogre::Matrix4& translationChange,
                                            IfcGeometricProjectionEnum view);
    // Where a dependent product (kind 6) must stand now that its master moved; false when it is not
    // dependent or has no master that is being moved.
    bool calculatePlacementForDependentProduct(const CObjPointer<CProduct>& product, CPlacement& out) const;
    // Keeps a glued product on the face it is glued to: the moves across that face are taken out
    // and a product glued by a side keeps its start orientation. False when it cannot be glued.
    static bool adjustPlacementForGluedProduct(const CObjPointer<CProduct>& product, const CPlacement& start,
                                               CPlacement& placement);

    const std::vector<CObjPointer<CProduct>>& getOperatedProducts() const { return m_operatedProducts; }
    const std::vector<AdditionalInfo>& getStartRecords() const { return m_startRecords; }
    const CObjPointer<CSpatialStructure>& getOperationStructure() const { return m_operationStructure; }
    // The behaviour bits the running operation was begun with.
    uint32_t getBehaviour() const { return m_behaviour; }
    // The kind the running (or last) operation was begun with.
    EOper getOperation() const { return m_operation; }

private:
    // Ends the products of an operation that was never ended, so that none keeps a stale kind.
    void endUnfinishedOperation();
    void beginProductOfOperation(CProduct* product, EOper oper, uint32_t behaviour, bool flag);
    int indexOfOperatedProduct(const CProduct* product) const;

    std::vector<CObjPointer<CProduct>> m_operatedProducts;
    // The structure in whose space the operation is computed; null for the world.
    CObjPointer<CSpatialStructure> m_operationStructure;
    std::vector<AdditionalInfo> m_startRecords;
    uint32_t m_behaviour = EOB_None;
    EOper m_operation = EOper_None;
};

} // namespace zelkcore
