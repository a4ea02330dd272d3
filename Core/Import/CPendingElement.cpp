#include "Core/Import/CPendingElement.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreException.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

CRepresentItem3D* modelItemOf(const CRepresentation* model) {
    if (!model || model->getItems().empty())
        return nullptr;
    return dynamic_cast<CRepresentItem3D*>(model->getItems().front().get());
}

} // namespace

CPendingElement::CPendingElement(CSpatialStructure* parent, const std::string& url, const std::string& fileName,
                                 bool newGuid)
    : CElement(parent, newGuid), m_url(url), m_fileName(fileName) {}

CPendingElement::~CPendingElement() {
    cancelTask();
    if (isOgreAlive())
        destroyEntities();
    CRoomObject::clearRoomHints();
}

CObjPointer<CPendingElement> CPendingElement::create(CSpatialStructure* parent, float planScale,
                                                     const std::string& url, const std::string& fileName) {
    CObjPointer<CPendingElement> element(new CPendingElement(parent, url, fileName, true));
    element->setupMeshItem(element->createRepresentation(MODEL_VIEW, 1.0f));
    if (element->setup2DItem(element->createRepresentation(PLAN_VIEW, planScale)))
        element->updateRepresentation(PLAN_VIEW);
    return element;
}

bool CPendingElement::isKindOf(EClassIdentification classId) const {
    return classId == ECI_PendingElement || CElement::isKindOf(classId);
}

EClassIdentification CPendingElement::getClassId() const { return ECI_PendingElement; }

void CPendingElement::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CPendingElement::serialize(CRootSerializer& serializer) {
    CElement::serialize(serializer);
    if (serializer.isReading()) {
        serializer.loadValue(key_remoteMeshURL, m_url);
        // The file name was read as the product's own name too.
        if (serializer.loadValue(key_customName, m_fileName))
            setCustomName(std::string());
        return;
    }
    serializer.storeValue(key_remoteMeshURL, m_url);
    // A product writes its own name only when it has one; a placeholder never has.
    if (!m_fileName.empty() && getCustomName().empty())
        serializer.storeValue(key_customName, m_fileName);
}

void CPendingElement::eq(const CProduct* other) {
    CElement::eq(other);
    if (const auto* pending = dynamic_cast<const CPendingElement*>(other)) {
        m_url = pending->m_url;
        m_fileName = pending->m_fileName;
        m_broken = pending->m_broken;
    }
}

CObjPointer<CProduct> CPendingElement::clone() const {
    CObjPointer<CPendingElement> copy(new CPendingElement(getParent(), m_url, m_fileName, true));
    copy->eq(this);
    return CObjPointer<CProduct>(copy.get());
}

// ---- Representations -------------------------------------------------------------------------

CRepresentation* CPendingElement::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    CRepresentation* representation = CElement::createRepresentation(view, scale);
    if (!representation || !representation->getItems().empty())
        return representation;
    if (view == MODEL_VIEW)
        representation->insertItemAt(CRepresentItem::create(ERIT_Mesh3D), 0);
    else if (view == PLAN_VIEW)
        representation->insertItemAt(CRepresentItem::create(ERIT_VectorImage), 0);
    return representation;
}

void CPendingElement::setupMeshItem(CRepresentation* model) {
    CRepresentItem3D* item = modelItemOf(model);
    if (!item)
        return;
    if (item->getRepresentType() != ERIT_BezierPath)
        item->setName(kMeshName);
    item->loadExternal();
}

bool CPendingElement::setup2DItem(CRepresentation* plan) {
    if (!plan || plan->getItems().empty())
        return false;
    CRepresentItem* item = plan->getItems().front().get();
    if (item->getRepresentType() != ERIT_BezierPath)
        item->setName(m_broken ? kBrokenSymbol : kLoadingSymbol);
    if (!item->loadExternal())
        return false;
    // The symbol covers the placeholder mesh's footprint.
    const CRepresentItem3D* model = modelItemOf(getModelRepresentation());
    const Ogre::AxisAlignedBox box = model ? model->get3DBounds() : Ogre::AxisAlignedBox();
    if (!box.isFinite())
        return false;
    const Ogre::Vector3& low = box.getMinimum();
    const Ogre::Vector3& high = box.getMaximum();
    item->set2DBounds(CXRect(low.x, low.y, high.x - low.x, high.y - low.y));
    return true;
}

void CPendingElement::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW) {
        rebuild3DMesh();
        return;
    }
    if (view != PLAN_VIEW)
        return;
    if (CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW)) {
        for (const auto& item : plan->getItems()) {
            if (!item || item->getRepresentType() == ERIT_BezierPath)
                continue;
            const std::string& name = item->getName();
            const bool picture = item->getRepresentType() == ERIT_Image;
            const char* loading = picture ? kLoadingPicture : kLoadingSymbol;
            const char* broken = picture ? kBrokenPicture : kBrokenSymbol;
            if (name == loading && m_broken)
                item->setName(broken);
            else if (name == broken && !m_broken)
                item->setName(loading);
            else
                continue;
            item->loadExternal();
        }
    }
    invalidate2DBoundBox();
    updateSceneNodePlacement();
}

void CPendingElement::rebuild3DMesh() {
    if (!isOgreAlive())
        return;
    CXOgreLockGuard lock;
    try {
        destroyEntities();
        setMaterialNameAt(0, m_broken ? kBrokenMaterial : kLoadingMaterial);
        createEntities(true);
        applyMaterials();
        updateSceneNodePlacement();
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    } catch (const std::exception&) {
        logEngineException(__FILE__, __LINE__, nullptr);
    }
}

void CPendingElement::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    if (!m_broken) {
        // The pie of what is done, clockwise from twelve o'clock.
        const CXRect bounds = getLocal2DBound(PLAN_VIEW);
        const CXPoint centre(bounds.origin.x + bounds.size.width / 2.0f, bounds.origin.y + bounds.size.height / 2.0f);
        CXBezierPath pie;
        pie.appendBezierPathWithArcWithCenter(centre, bounds.size.width / 2.25f, 90.0f,
                                              90.0f - 3.6f * float(commonCompletedState()), true);
        pie.lineToPoint(centre);
        pie.closePath();
        pie.ensureNativeGeometryValid();
        context->saveGraphicsStateAndClip();
        context->concatTransform(getPlacement().getAffineTransform());
        context->fillShape(pie, CXColor(0.65f, 0.79f, 1.0f, 1.0f));
        context->restoreGraphicsState();
    }
    drawImpl(context, view, view->getFurnitureLineWidthPt(context->getDPI()));
}

void CPendingElement::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool) {
    if (!context || !view)
        return;
    drawRectSelection(context, view, getLocal2DBound(PLAN_VIEW), getPlacement().getAffineTransform(),
                      view->getFurnitureLineWidthPt(context->getDPI()), 0, nullptr, 1);
}

// ---- Events ----------------------------------------------------------------------------------

void CPendingElement::afterLoadEvent(IfcGeometricProjectionEnum view) {
    CRepresentation* model = getModelRepresentation();
    if (!model)
        model = createRepresentation(MODEL_VIEW, 1.0f);
    if (CRepresentItem3D* item = modelItemOf(model); item && !item->get3DMesh())
        setupMeshItem(model);
    applyMaterials();
    if (CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW))
        if (!plan->getItems().empty() && !plan->getItems().front()->isLoaded())
            setup2DItem(plan);
    CElement::afterLoadEvent(view);
    invalidate2DBoundBox();
    startTask();
}

void CPendingElement::afterInsertEvent(CViewResourcer* view) {
    CElement::afterInsertEvent(view);
    startTask();
    updateAllRepresentation();
}

void CPendingElement::deleteRootEvent(CRoot* root) {
    CElement::deleteRootEvent(root);
    if (root && (root == this || root == getParent()))
        cancelTask();
}

// ---- The download ----------------------------------------------------------------------------

unsigned CPendingElement::commonCompletedState() const {
    return std::min(100u, (unsigned(m_downloadProgress) + unsigned(m_importProgress)) / 2u);
}

void CPendingElement::startTask() {
    // No download service ships with this build, so no download task can be made: the
    // placeholder shows that its model cannot come.
    setBroken(true);
}

void CPendingElement::cancelTask() {
    m_downloadProgress = 0;
    m_importProgress = 0;
}

void CPendingElement::setBroken(bool broken) {
    if (m_broken == broken)
        return;
    m_broken = broken;
    setStateFlags(SF_PlanDrawingChanged);
    if (CProject* project = getProject())
        project->addChangedFlags(0x2000);
}

} // namespace zelkcore
