#pragma once

#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Tools2D/CInputHandlerView2DCreateContourBase.h"
#include "Core/Walls/CPanel.h"
#include "Core/View2D/E2DTool.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CSpatialStructure;
class CXBezierPath;

// The plan tool that draws a floor, a ceiling, a floor with its ceiling, a slab opening, a custom
// roof or a block by its contour, clicked point by point. The products are made at the first point
// and follow the contour as it grows; at the end they stay, one undo step named after the product,
// when their outline has an area, and the whole step rolls back otherwise. A roof drawn over the
// walls of the current storey goes to the storey above, made when missing, which becomes current.
class CInputHandlerView2DCreateContourProduct : public CInputHandlerView2DCreateContourBase {
public:
    // What a tool number of 8 to 31 makes; each kind has four numbers: by contour (continuous,
    // once), then by rectangle (continuous, once).
    enum EProductKind : int {
        EPK_None = -1,
        EPK_Floor = 0,
        EPK_Ceiling = 1,
        EPK_FloorAndCeiling = 2,
        EPK_SlabOpening = 3,
        EPK_Roof = 4,
        EPK_Block = 5,
    };

    // The products of one drawing, each null when the kind makes none. `floor` holds the floor or
    // the slab opening.
    struct Products {
        CObjPointer<CPanel> floor;
        CObjPointer<CRoomSlab> ceiling;
        CObjPointer<CRoof> roof;
        CObjPointer<CPathBasedBlock> block;

        bool empty() const;
        void reset();
        // Whether what was drawn has an area: the floor or slab opening, the ceiling or the block
        // by their triangulated contours, the roof by its own contour.
        bool hasArea() const;
        // Gives every product the plan path (in the parent's plan).
        void setShape(const std::shared_ptr<CXBezierPath>& path);
        std::vector<CObjPointer<CProduct>> all() const;
    };

    CInputHandlerView2DCreateContourProduct(CView2DBaseResourcer* view, E2DTool tool);
    ~CInputHandlerView2DCreateContourProduct() override;

    E2DTool getTool() const { return m_tool; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    const Products& getProducts() const { return m_products; }

    static EProductKind productKindOf(int tool);
    static bool isRectangleTool(int tool);
    // Cursor 20, 19, 21, 22, 33 or 34 by kind; the arrow for any other number.
    static ECursorType cursorOf(int tool);
    // "Insert Floor", "Insert Ceiling", "Insert Floor+Ceiling", "Insert Slab Opening", "Insert
    // Roof", "Insert Block"; empty for other numbers.
    static const char* actionNameOf(int tool);
    // The help page of a contour or rectangle tool, and of the elevation view's contour tools.
    static const std::string& helpPageOf(int tool);

    // Makes the kind's products at the point of the structure, not yet inserted; false when the
    // kind is none or a factory made nothing.
    static bool createProducts(EProductKind kind, CView2DBaseResourcer* view, CSpatialStructure* structure,
                               const CXPoint& point, Products& products);
    // Inserts them into the structure, each beginning its drawing operation.
    static void insertProducts(CView2DBaseResourcer* view, CSpatialStructure* structure, Products& products);
    // A roof whose outline (points of the storey's plan) meets the outer contour of the walls of
    // the project's current storey goes to the storey above, made when missing, and that storey
    // becomes the current one. True when the roof moved.
    static bool moveRoofOverStoreyWalls(CProject* project, const CObjPointer<CRoof>& roof,
                                        const std::vector<CXPoint>& outline);

protected:
    bool beginContour() override;
    void afterContourChanged() override;
    void endContour() override;
    CXPoint projectPointInLimitedContour(const CXPoint& point) const override { return point; }
    CXPoint snapPointToBaseMetric(const CXPoint& point) const override;
    int getLastHandleIdx() const override;

private:
    std::shared_ptr<CXBezierPath> contourPath() const;

    E2DTool m_tool;
    Products m_products;
    std::string m_actionName;
};

} // namespace zelkcore
