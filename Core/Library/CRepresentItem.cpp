#include "Core/Library/CRepresentItem.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentItemVectorImage.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMesh.h>

namespace zelkcore {

const std::shared_ptr<CXBezierPath> CRepresentItem::ms_nullShape;
const std::shared_ptr<CXImage> CRepresentItem::ms_nullImage;
const Ogre::MeshPtr CRepresentItem::ms_nullMesh;

CRepresentItem::~CRepresentItem() = default;

void CRepresentItem::destroy() {}

void CRepresentItem::eq(const CRepresentItem& other) {
    m_name = other.m_name;
    m_flags = other.m_flags;
}

ERepresentItemType CRepresentItem::getRepresentType() const { return ERIT_None; }

bool CRepresentItem::is2D() const { return false; }

bool CRepresentItem::is3D() const { return false; }

CXRect CRepresentItem::getLocal2DBounds() const { return CXRect::ZERO; }

CXRect CRepresentItem::get2DBounds() const { return CXRect::ZERO; }

void CRepresentItem::set2DBounds(const CXRect&) {}

const std::shared_ptr<CXBezierPath>& CRepresentItem::get2DShape() const { return ms_nullShape; }

const std::shared_ptr<CXImage>& CRepresentItem::get2DImage() const { return ms_nullImage; }

void CRepresentItem::set2DImage(const std::shared_ptr<CXImage>&) {}

void CRepresentItem::set2DShape(const std::shared_ptr<CXBezierPath>&) {}

bool CRepresentItem::loadExternal() { return false; }

bool CRepresentItem::isLoaded() const { return false; }

void CRepresentItem::draw(CX2DContext&, const CXAffineTransformStruct&, const CXColor*, const CXColor*, float, float,
                          const CXPoint*) const {}

Ogre::AxisAlignedBox CRepresentItem::get3DBounds() const { return Ogre::AxisAlignedBox::BOX_NULL; }

const Ogre::MeshPtr& CRepresentItem::get3DMesh() const { return ms_nullMesh; }

void CRepresentItem::set3DMesh(const Ogre::MeshPtr&) {}

void CRepresentItem::set3DMeshAsMissing() {}

Ogre::AxisAlignedBox CRepresentItem::calculate3DBounds(const Ogre::Matrix4*) const {
    return Ogre::AxisAlignedBox::BOX_NULL;
}

bool CRepresentItem::isMissing3DMesh() const { return false; }

unsigned CRepresentItem::getTrianglesCount() const { return 0; }

CXAffineTransformStruct CRepresentItem::calcTransform(const CXAffineTransformStruct& base) const { return base; }

int CRepresentItem::getAutoRepUsage() const { return 0; }

CObjPointer<CRepresentItem> CRepresentItem::create(ERepresentItemType type) {
    // Each item class is made here by its type; the types without an item class yet are refused.
    if (type == ERIT_BezierPath)
        return CObjPointer<CRepresentItem>(new CRepresentItemBezierPath);
    if (type == ERIT_Mesh3D)
        return CObjPointer<CRepresentItem>(new CRepresentItem3D);
    if (type == ERIT_Image || type == ERIT_Image2)
        return CObjPointer<CRepresentItem>(new CRepresentItemImage);
    if (type == ERIT_VectorImage)
        return CObjPointer<CRepresentItem>(new CRepresentItemVectorImage);
    CX_SOFT_ASSERT(false);
    return nullptr;
}

CObjPointer<CRepresentItem> CRepresentItem::clone() const {
    CObjPointer<CRepresentItem> copy = create(getRepresentType());
    if (copy)
        copy->eq(*this);
    return copy;
}

void CRepresentItem::serialize(CRootSerializer&) {}

} // namespace zelkcore
