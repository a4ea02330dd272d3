// The wall's moulding slots, their record and the events the wall passes on to its mouldings.
#include "Core/Walls/CWall.h"

#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Walls/CMoulding.h"

#include <algorithm>

namespace zelkcore {

namespace {

// The project's change bit of a changed moulding list, passed on to the platform.
constexpr uint32_t kMouldingsChanged = 0x4;

// A slot is a role and a side taken together. A moulding that is neither crown nor base matches no
// slot, and neither does a slot value outside the four.
bool slotMatches(const CMoulding& moulding, EMouldingSlot slot) {
    switch (slot) {
    case EMS_LeftCrown:
        return moulding.isCrown() && moulding.isLeftSide();
    case EMS_RightCrown:
        return moulding.isCrown() && !moulding.isLeftSide();
    case EMS_LeftBase:
        return moulding.isBase() && moulding.isLeftSide();
    case EMS_RightBase:
        return moulding.isBase() && !moulding.isLeftSide();
    }
    return false;
}

} // namespace

// With `crown` false this looks for a base, so a moulding of another role is never returned. The
// first match in list order wins, and empty entries are skipped.
CMoulding* CWall::findMoulding(bool crown, bool left) const {
    for (const auto& moulding : m_mouldings)
        if (moulding && (crown ? moulding->isCrown() : moulding->isBase()) && moulding->isLeftSide() == left)
            return moulding.get();
    return nullptr;
}

CMoulding* CWall::getMoulding(EMouldingSlot slot) const {
    for (const auto& moulding : m_mouldings)
        if (moulding && slotMatches(*moulding, slot))
            return moulding.get();
    return nullptr;
}

// Gives the slot a shape, reusing the moulding already there. The return value is the new moulding
// only: null means that an existing one was reshaped, not that the call failed.
CObjPointer<CMoulding> CWall::setMoulding(bool crown, bool left, int shape) {
    if (CMoulding* taken = findMoulding(crown, left)) {
        taken->setMouldingShape(shape);
        return nullptr;
    }
    CObjPointer<CMoulding> moulding(
        new CMoulding(getParent(), crown ? CMoulding::EMR_Crown : CMoulding::EMR_Base, left, true));
    // Inserting comes before the shape, so that the shape is set on a moulding that already has
    // its parent and its wall.
    insertMoulding(moulding);
    moulding->setMouldingShape(shape);
    return moulding;
}

// Translates the slot into the role and side flags of the overload above; an unknown slot creates
// nothing and returns null.
CObjPointer<CMoulding> CWall::setMoulding(EMouldingSlot slot, int shape) {
    switch (slot) {
    case EMS_LeftCrown:
        return setMoulding(true, true, shape);
    case EMS_RightCrown:
        return setMoulding(true, false, shape);
    case EMS_LeftBase:
        return setMoulding(false, true, shape);
    case EMS_RightBase:
        return setMoulding(false, false, shape);
    }
    return nullptr;
}

// Refuses null and a moulding already in the list, so none is held twice. Parent, list entry and
// wall provider are all in place before `afterInsertEvent` runs, and the project is flagged as
// changed last.
bool CWall::insertMoulding(const CObjPointer<CMoulding>& moulding) {
    if (!moulding || std::find(m_mouldings.begin(), m_mouldings.end(), moulding) != m_mouldings.end())
        return false;
    moulding->setParent(getParent());
    m_mouldings.push_back(moulding);
    moulding->setWallProvider(CObjPointer<CWall>(this));
    moulding->afterInsertEvent(nullptr);
    setProjectChangedFlags(kMouldingsChanged);
    return true;
}

// Undoes `insertMoulding`: the delete event goes out while the moulding still has its parent and
// its list entry, and only then are both taken away. Null or a moulding of another wall returns
// false and changes nothing.
bool CWall::removeMoulding(const CObjPointer<CMoulding>& moulding) {
    const auto it = std::find(m_mouldings.begin(), m_mouldings.end(), moulding);
    if (!moulding || it == m_mouldings.end())
        return false;
    moulding->deleteRootEvent(moulding.get());
    moulding->setParent(nullptr);
    m_mouldings.erase(it);
    setProjectChangedFlags(kMouldingsChanged);
    return true;
}

void CWall::removeAllMouldings() {
    // The list is moved to a local one first, so the wall already shows no mouldings while the
    // delete events run, and the local pointers keep each moulding alive until its event is done.
    const Mouldings mouldings(std::move(m_mouldings));
    m_mouldings.clear();
    for (const auto& moulding : mouldings) {
        if (!moulding)
            continue;
        moulding->deleteRootEvent(moulding.get());
        moulding->setParent(nullptr);
    }
}

// Makes this wall's mouldings a copy of the source's. The old ones go even when the source has
// none, and a wall without a parent ends up with an empty list. Cloning from itself must stop at
// the top, as the removal would empty the source too.
void CWall::mouldingsClone(const CWall* source) {
    if (!source || source == this)
        return;
    removeAllMouldings();
    if (source->m_mouldings.empty() || !getParent())
        return;
    const CObjPointer<CWall> self(this);
    for (const auto& from : source->m_mouldings) {
        if (!from)
            continue;
        const CMoulding::EMouldingRole role = from->isBase()    ? CMoulding::EMR_Base
                                              : from->isCrown() ? CMoulding::EMR_Crown
                                                                : CMoulding::EMR_Other;
        CObjPointer<CMoulding> copy(new CMoulding(getParent(), role, from->isLeftSide(), true));
        copy->eq(from.get());
        // The copy belongs to this wall, wherever the source stands.
        copy->setParent(getParent());
        m_mouldings.push_back(copy);
        copy->setWallProvider(self);
    }
}

// The result says only that the product is a moulding; `slot` says where it sits here. It stays 0
// for a moulding of another wall and for one that fits none of the four slots.
bool CWall::hasMoulding(const CProduct* product, int& slot) const {
    slot = 0;
    if (!product || !product->isKindOf(ECI_Moulding))
        return false;
    const auto* moulding = static_cast<const CMoulding*>(product);
    const bool mine =
        std::any_of(m_mouldings.begin(), m_mouldings.end(), [moulding](const auto& m) { return m.get() == moulding; });
    if (!mine)
        return true;
    for (int s = EMS_LeftCrown; s <= EMS_RightBase; ++s)
        if (slotMatches(*moulding, EMouldingSlot(s))) {
            // Slots are reported one above their enum value, which keeps 0 free for "no slot".
            slot = s + 1;
            break;
        }
    return true;
}

// Takes the slot numbering of `hasMoulding`, but reads it only as a switch: below 1 removes, 1 to
// 4 inserts, above 4 is refused. The moulding's own role and side decide which slot it fills, not
// the number.
bool CWall::setMouldingInserted(const CObjPointer<CProduct>& product, int slot) {
    if (!product || slot > 4 || !product->isKindOf(ECI_Moulding))
        return false;
    CObjPointer<CMoulding> moulding(static_cast<CMoulding*>(product.get()));
    return slot < 1 ? removeMoulding(moulding) : insertMoulding(moulding);
}

void CWall::serializeMouldings(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        // An empty list writes no group at all; reading takes the absent group as zero mouldings.
        // The extra entry in the size is for the count.
        if (m_mouldings.empty() || !serializer.beginGroup(key_mouldings, unsigned(m_mouldings.size()) + 1))
            return;
        unsigned written = 0;
        for (const auto& moulding : m_mouldings) {
            if (!moulding)
                continue;
            const std::string item = serializer.ikey2str(int(written));
            if (!serializer.beginGroup(item.c_str(), 4))
                continue;
            moulding->serialize(serializer);
            serializer.endGroup(item.c_str());
            // Counts only the items really written, so keys run without gaps past empty entries:
            // with the second of three entries empty, the items are 0 and 1 and the count is 2.
            ++written;
        }
        serializer.storeValue(serializer.wkey2str(WKK_Count), written);
        serializer.endGroup(key_mouldings);
        return;
    }
    if (!getParent())
        return;
    // The record is the whole list: mouldings beyond it are not the recorded wall's, so a record
    // read back (undo) takes away a moulding added since.
    size_t read = 0;
    if (serializer.beginGroup(key_mouldings, 0)) {
        const unsigned count = serializer.loadListCount();
        const CObjPointer<CWall> self(this);
        for (unsigned i = 0; i < count; ++i) {
            const std::string item = serializer.ikey2str(int(i));
            if (!serializer.beginGroup(item.c_str(), 0))
                continue;
            // Mouldings already in the list are read into in place, by position, so the objects
            // survive an undo and pointers to them stay valid. A new one is made only where the
            // list has no moulding at that position.
            if (read < m_mouldings.size() && m_mouldings[read]) {
                m_mouldings[read]->serialize(serializer);
            } else {
                CObjPointer<CMoulding> moulding(new CMoulding(getParent(), CMoulding::EMR_Base, true, false));
                moulding->serialize(serializer);
                if (read < m_mouldings.size())
                    m_mouldings[read] = moulding;
                else
                    m_mouldings.push_back(moulding);
                moulding->setWallProvider(self);
            }
            serializer.endGroup(item.c_str());
            ++read;
        }
        serializer.endGroup(key_mouldings);
    }
    // With three mouldings on the wall and two in the record, `read` is 2 and the third is dropped
    // here. Each leaves the list before its delete event, held by `extra` until the end of the
    // pass.
    while (m_mouldings.size() > read) {
        const CObjPointer<CMoulding> extra = m_mouldings.back();
        m_mouldings.pop_back();
        if (extra) {
            extra->deleteRootEvent(extra.get());
            extra->setParent(nullptr);
        }
    }
}

void CWall::updateMouldingsRepresentation() {
    // Walks a copy of the list, so a change to the wall's mouldings during an update cannot break
    // the loop.
    for (const auto& moulding : Mouldings(m_mouldings))
        if (moulding)
            moulding->updateRepresentation(MODEL_VIEW);
}

void CWall::relocateMouldings() {
    for (const auto& moulding : m_mouldings)
        if (moulding) {
            // The moulding is placed again first and then marked, so its 3D representation is
            // rebuilt from the new location.
            moulding->autoLocate();
            moulding->setStateFlags(SF_3DRepresentationInvalid);
        }
}

// ---- Events passed on --------------------------------------------------------------------------

void CWall::visitHierarchy(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth) {
    if (!visitor)
        return;
    if (depth == 0) {
        visit(visitor, CVisitor::kVisitAtDepthLimit);
        return;
    }
    // A wall with nothing to walk is still visited once, under its own reason, whatever order was
    // asked for.
    if ((behaviour & CVisitor::kSkipMouldings) || m_mouldings.empty()) {
        visit(visitor, CVisitor::kVisitNothingToWalk);
        return;
    }
    if (behaviour & CVisitor::kBeforeChildren)
        visit(visitor, CVisitor::kVisitBeforeChildren);
    // A positive depth drops by one per level, while a negative one is handed on unchanged and so
    // never reaches the limit of 0.
    visitor->visitCollectionHierarchically(m_mouldings, behaviour, depth > 0 ? depth - 1 : depth);
    // The visit after the children is left out only when `kBeforeChildren` is set alone. With both
    // flags the wall is visited twice, and with neither it is visited once, after its mouldings.
    if ((behaviour & (CVisitor::kBeforeChildren | CVisitor::kAfterChildren)) != CVisitor::kBeforeChildren)
        visit(visitor, CVisitor::kVisitAfterChildren);
}

// The wall's own insertion is finished first; each moulding then gets its wall provider before its
// event, which can therefore rely on it.
void CWall::afterInsertEvent(CViewResourcer* view) {
    CBuildingElement::afterInsertEvent(view);
    const CObjPointer<CWall> self(this);
    for (const auto& moulding : Mouldings(m_mouldings)) {
        if (!moulding)
            continue;
        moulding->setWallProvider(self);
        moulding->afterInsertEvent(view);
    }
}

// A new parent is handed on to the mouldings, which have to stand in the same structure as their
// wall. Clearing the parent stops short of them, so they keep the one they had.
void CWall::setParent(CSpatialStructure* parent) {
    CBuildingElement::setParent(parent);
    if (!parent)
        return;
    for (const auto& moulding : m_mouldings)
        if (moulding && moulding->getParent() != parent)
            moulding->setParent(parent);
}

// The mouldings' scenes go before the wall's own.
void CWall::destroyScene() {
    for (const auto& moulding : Mouldings(m_mouldings))
        if (moulding)
            moulding->destroyScene();
    CBuildingElement::destroyScene();
}

} // namespace zelkcore
