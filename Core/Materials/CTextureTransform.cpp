#include "Core/Materials/CTextureTransform.h"

namespace zelkcore {

const CTextureTransform& CTextureTransform::getDefault() {
    static const CTextureTransform transform;
    return transform;
}

} // namespace zelkcore
