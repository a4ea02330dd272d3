#pragma once

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Rooms/CRoomObject.h"

#include <pplx/pplxtasks.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CBaseImporter;
class CImportTask;
class CProject;
class CRepresentation;

// The placeholder of a model being downloaded and imported: it stands in the plan and in 3D with
// the placeholder mesh, shows the combined progress as a pie on its plan symbol and keeps the
// download address and file name with the project, so that opening the project again can start
// the download again, once the user has allowed the downloads of that project. When the file has
// arrived it is imported in the background, one import of the program at a time, and the imported
// product takes the placeholder's place as one undoable step.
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
    static unsigned commonCompletedState(unsigned downloadProgress, unsigned importProgress);
    // The pie of `completed` percent on the plan symbol's bounds: a sector drawn clockwise from
    // twelve o'clock, closed through the centre.
    static CXBezierPath progressPie(const CXRect& bounds, unsigned completed);
    // Starts the download, or takes up an unfinished one of the same file; without a task the
    // placeholder is broken.
    void startTask();
    void cancelTask();
    void destroyScene() override;
    const std::shared_ptr<CImportTask>& getTask() const { return m_task; }
    // The site's page of a model: the home page followed by "/model.html?id=<id>" for an id of
    // letters, digits, '-' and '_' (at most 128), else the home page; empty without a home page.
    static std::string modelPageAddress(const std::string& modelId);
    bool isReplaced() const { return (m_stageFlags & kReplaced) != 0; }

    // Asked once per project whose placeholders came with a document: may their models be fetched
    // from their addresses? Without an approver nothing is fetched. `urls` are the addresses.
    using DownloadApprover = std::function<bool(CProject* project, const std::vector<std::string>& urls)>;
    static void setDownloadApprover(DownloadApprover approver);
    // The placeholder was made by the user's choice of a model: it needs no question.
    void allowDownload() { m_download = Download::Allowed; }

    void taskChangedCallBack();
    void importAsync();
    bool finishLoadingWithFile(const std::string& path);
    bool buildProduct();
    bool replacePendingElementWithImported();
    void updateStateAndCleanup();
    void updateCompletedState();
    bool updateProgressIndicator(void* user, unsigned short value);

private:
    static constexpr uint32_t kImporterPrepared = 1;
    static constexpr uint32_t kProductBuilt = 2;
    static constexpr uint32_t kReplaced = 4;
    enum class Download { NotAsked, Allowed, Refused };

    bool downloadAllowed();
    // Names the plan symbols and the material of the broken look, or of the loading one.
    void setLookNames(bool broken);
    void showLook();
    void observeTask(bool observe);
    // The model's own page on the site once its server named the model.
    void takeModelPage();
    void dropTask();
    void setupMeshItem(CRepresentation* model);
    bool setup2DItem(CRepresentation* plan);
    void setBroken(bool broken);
    void rebuild3DMesh();

    std::string m_url;
    std::string m_fileName;
    bool m_broken = false;
    uint16_t m_downloadProgress = 0;
    uint16_t m_importProgress = 0;
    Download m_download = Download::NotAsked;
    std::shared_ptr<CImportTask> m_task;
    pplx::cancellation_token_source m_importCancellation;
    std::shared_ptr<CBaseImporter> m_importer;
    std::atomic<bool> m_importerCancelled{false};
    CObjPointer<CProduct> m_importedProduct;
    std::atomic<uint32_t> m_stageFlags{0};
    bool m_observing = false;
};

} // namespace zelkcore
