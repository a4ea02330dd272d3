#include "Core/Model/CGlueableObject.h"

#include "Core/Commands/CCommands.h"
#include "Core/Model/CElement.h"
#include "Core/Model/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

namespace zelkcore {

namespace {

bool unglueUnder(CProduct* node, CProduct* product, EGluedByType type, CCommands* commands) {
    if (!node)
        return false;
    bool removed = false;
    if (auto* element = dynamic_cast<CElement*>(node)) {
        if (commands)
            removed |= commands->unglueObjectFromElement(product, type, element);
        else
            removed |= element->unglueObjectFromElement(product, type);
    }
    if (auto* structure = dynamic_cast<CSpatialStructure*>(node)) {
        const CSpatialStructure::Products children(structure->getProducts());
        for (const auto& child : children)
            removed |= unglueUnder(child.get(), product, type, commands);
    }
    return removed;
}

} // namespace

CGlueableObject::CGlueableObject() = default;

CGlueableObject::~CGlueableObject() = default;

void CGlueableObject::serialize(CRootSerializer& serializer) {
    if (serializer.isReading()) {
        serializer.loadValue(key_glueOpt, m_glueOptions);
        if (serializer.getSerializeVersion() >= 224)
            serializer.loadValue(key_gluedBy, m_gluedBy);
    } else {
        serializer.storeValue(key_glueOpt, m_glueOptions);
        serializer.storeValue(key_gluedBy, m_gluedBy);
    }
}

void CGlueableObject::beginOper(int oper, COperationData* data) {
    CProduct* product = asProduct();
    if (!data || !product || !product->canBeGlued() || (oper != 4 && oper != 5))
        return;
    unglueFromHierarchy(product->getParent(), product, oper == 4 ? EGBT_AllSides : EGBT_None);
}

void CGlueableObject::endOper(COperationData*) {
    // Finding the element a product touches needs the project's gluing ray; until it picks, a
    // product that was moved stays unglued.
}

void CGlueableObject::setGluedBy(EGluedByType type, bool on) {
    if (type == EGBT_None)
        return;
    if (on)
        m_gluedBy |= type;
    else if (type == EGBT_AllSides)
        m_gluedBy = 0;
    else
        m_gluedBy &= uint16_t(~type);
}

void CGlueableObject::eq(const CGlueableObject* other) {
    if (other)
        m_glueOptions = other->m_glueOptions;
}

bool CGlueableObject::unglueFromHierarchy(CProduct* root, CProduct* product, EGluedByType type) {
    if (!root || !product)
        return false;
    const CObjPointer<CProduct> keep(product);
    const bool removed = unglueUnder(root, product, type, root->getCommands(true));
    if (CGlueableObject* glueable = product->asGlueableObject())
        glueable->setGluedBy(type, false);
    return removed;
}

} // namespace zelkcore
