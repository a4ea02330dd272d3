#pragma once

#include "Core/Model/Elements/CElement.h"
#include "Core/Rooms/CRoomObject.h"

#include <cstdint>
#include <string>

namespace zelkcore {

class CRepresentation;

// The placeholder of a model being downloaded and imported: it stands in the plan and in 3D with
// the placeholder mesh, shows the combined progress as a pie on its plan symbol and keeps the
// download address and file name with the project, so that opening the project again can start
// the download again. This build has no model download service: a placeholder cannot start its
// download and shows the broken look until the user deletes it, and nothing it holds is lost.
class CPendingElement : public CElement, public CRoomObject {
public:
    static constexpr const char* kMeshName = "PendingElement.mesh";
    static constexpr const char* kLoadingSymbol = "_pending_element_loading.svg";
    static constexpr const char* kBrokenSymbol = "_pending_element_broken.svg";
    static constexpr const char* kLoadingPicture = "_pending_element_loading.pdf";
    static constexpr const char* kBrokenPicture = "_pending_element_broken.pdf";
    static constexpr const char* kLoadingMaterial = "fx/PendingElementLoadingMaterial";
    static constexpr const char* kBrokenMaterial = "fx/PendingElementBrokenMaterial";

    CPendingElement(CSpatialStructure* parent, const std::string& url, const std::string& fileName, bool newGuid);
    ~CPendingElement() override;

    // A new placeholder (not inserted) with its mesh and its plan symbol at the plan's scale.
    static CObjPointer<CPendingElement> create(CSpatialStructure* parent, float planScale, const std::string& url,
                                               const std::string& fileName);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // The element's values, then "remoteMeshURL" and, under the key of a product's own name,
    // the file name: a placeholder has no name of its own.
    void serialize(CRootSerializer& serializer) override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    CRoomObject* asRoomObject() override { return this; }
    const CRoomObject* asRoomObject() const override { return this; }

    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override {}
    void setupViewContextEvent(CViewContext*) override {}
    void deleteRootEvent(CRoot* root) override;

    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;

    const std::string& getURL() const { return m_url; }
    const std::string& getFileName() const { return m_fileName; }
    // The download or the import failed, or no download could be started.
    bool isBroken() const { return m_broken; }
    // The mean of the download's and the import's progress, 0 to 100.
    unsigned commonCompletedState() const;
    // Starts the download; without a download service the placeholder is broken.
    void startTask();
    void cancelTask();

private:
    void setupMeshItem(CRepresentation* model);
    bool setup2DItem(CRepresentation* plan);
    void setBroken(bool broken);
    void rebuild3DMesh();

    std::string m_url;
    std::string m_fileName;
    bool m_broken = false;
    uint16_t m_downloadProgress = 0;
    uint16_t m_importProgress = 0;
};

} // namespace zelkcore
