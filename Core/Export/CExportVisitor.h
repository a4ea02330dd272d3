#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CVisitor.h"

#include <unordered_set>
#include <vector>

namespace zelkcore {

class CCamera;
class CElement;
class CProduct;
class CProject;
class CSpatialStructure;

// Walks the project and hands each product that belongs to the export to the writer's hooks:
// building elements and furniture to `exportProduct` (once per walk, also where a walk before and
// after children meets a wall or an opening twice), cameras to `exportCamera` (by the option
// bits, whatever the source), spatial structures to `processHostNodes` with the visit's flags.
// The hooks do nothing here. The model must not change while the visitor lives.
class CExportVisitor : public CVisitor {
public:
    CExportVisitor(CObjPointer<CProject> project, CBaseExporter::Options options, CBaseExporter::ExportSource source);
    virtual ~CExportVisitor();
    CExportVisitor(const CExportVisitor&) = delete;
    CExportVisitor& operator=(const CExportVisitor&) = delete;

    // Every product for the whole project; else a listed product or one inside a listed product.
    // Nothing when the list is missing or empty.
    virtual bool isNeedExportProduct(CProduct* product);
    virtual void exportProduct(CElement* element);
    virtual void exportCamera(CCamera* camera);
    virtual void processHostNodes(CSpatialStructure* structure, CVisitor::Flags flags);

    void visit(CCamera* product, Flags flags) override;
    void visit(CUserCamera* product, Flags flags) override;
    void visit(CSpatialStructure* product, Flags flags) override;
    void visit(CSite* product, Flags flags) override;
    void visit(CBuildingStorey* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    void visit(CRoof* product, Flags flags) override;
    void visit(CRoofDormer* product, Flags flags) override;
    void visit(CBuildingSlab* product, Flags flags) override;
    void visit(CWall* product, Flags flags) override;
    void visit(CMoulding* product, Flags flags) override;
    void visit(CRoofSide* product, Flags flags) override;
    void visit(CPanel* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CRoomSlab* product, Flags flags) override;
    void visit(CSlabOpening* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(COpenFilling* product, Flags flags) override;
    void visit(CDoor* product, Flags flags) override;
    void visit(CWindow* product, Flags flags) override;
    void visit(CStairs* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;
    // Whatever the inspector would show: the project's selection.
    void visitForInspector(CProject* project) override;

    // The products the source names; empty for the whole project.
    const std::vector<CObjPointer<CProduct>>& getListedProducts() const { return m_products; }
    CBaseExporter::ExportSource getSource() const { return m_source; }
    CBaseExporter::Options getOptions() const { return m_options; }

protected:
    CObjPointer<CProject> m_project;
    CBaseExporter::Options m_options;
    CBaseExporter::ExportSource m_source;

private:
    void routeStructure(CSpatialStructure* structure, Flags flags);
    void routeElement(CElement* element, Flags flags);

    std::vector<CObjPointer<CProduct>> m_products;
    // The listed products and everything inside them, gathered on the first question.
    std::unordered_set<const CProduct*> m_members;
    bool m_membersCollected = false;
    // The elements met before their children whose visit after them is still to come.
    std::unordered_set<const CElement*> m_entered;
};

} // namespace zelkcore
