#pragma once

#include "Core/Model/Products/CFallbackVisitor.h"

namespace zelkcore {

class CProject;

// Makes the material contours of changed elements follow their outlines: building slabs that are
// not see-through, panels and path-based blocks. While undo or redo runs, the restored contour
// is kept as it is; during an interactive operation the contour follows from the runs the
// operation started with, without undo; otherwise the rebuild is recorded with the change (the
// first contour of an element, made from its outline alone, is not).
class CMaterialContourUpdater : public CFallbackVisitor {
public:
    explicit CMaterialContourUpdater(CProject* project) : m_project(project) {}

    // The panel classes that the fallback passes over are contour elements here.
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CRoomSlab* product, Flags flags) override;
    void visit(CSlabOpening* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void fallbackVisit(CProduct* product, Flags flags) override;

    // Visits the whole project.
    static void updateProject(CProject* project);

private:
    CProject* m_project;
};

} // namespace zelkcore
