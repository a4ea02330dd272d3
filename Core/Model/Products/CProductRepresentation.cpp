/*
 * Keeps a product's views as a list of counted representations, searched by view kind. Lookup by
 * kind is the base: creating, reading shapes and copying drawing settings or lock bits go through
 * it, so the first entry of a kind decides. Copying between products clones entries, so the two
 * lists do not share the new objects. Serialization writes the entries under consecutive numbers
 * and, for older document versions, tidies the list after reading it.
 */
#include "Core/Model/Products/CProductRepresentation.h"

#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerContext.h"
#include "Core/Serialization/DocumentKeys.h"

namespace zelkcore {

CProductRepresentation::CProductRepresentation() = default;

// The header forward-declares CRepresentation, so the list's pointers are released here, where the
// includes give the full type.
CProductRepresentation::~CProductRepresentation() = default;

// The result is borrowed: the list keeps the object, so clearing the list or reading a document
// into it can leave the caller's pointer dangling.
CRepresentation* CProductRepresentation::getFirstRepresentation(IfcGeometricProjectionEnum view) const {
    for (const auto& representation : m_representations)
        if (representation && representation->getViewKind() == view)
            return representation.get();
    return nullptr;
}

std::shared_ptr<CXBezierPath>
CProductRepresentation::getFirstRepresentationModelShape(IfcGeometricProjectionEnum view) const {
    const CRepresentation* representation = getFirstRepresentation(view);
    return representation ? representation->getModelShape() : nullptr;
}

CRepresentation* CProductRepresentation::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    if (CRepresentation* existing = getFirstRepresentation(view))
        return existing;
    // A representation made for another kind than the one asked would never be found by it, so
    // every further request would append one more.
    if (!CRepresentation::isSupportedViewKind(view))
        return nullptr;
    CObjPointer<CRepresentation> representation(new CRepresentation(view, scale));
    // These two kinds start with drawing settings, because copyDrawingParamsFromRepresentations
    // skips a representation whose settings count is zero.
    if (view == PLAN_VIEW || view == ELEVATION_VIEW)
        representation->addDrawingInfo();
    m_representations.push_back(representation);
    return representation.get();
}

void CProductRepresentation::copyFromRepresentations(const CProductRepresentation& other) {
    // Without this check the clear below would empty the very list that is about to be read.
    if (&other == this)
        return;
    m_representations.clear();
    for (const auto& source : other.m_representations) {
        if (!source)
            continue;
        // The kind and scale are given at construction and eq then takes over the rest from the
        // source. Null entries were skipped, so the new list can be shorter than the other one.
        CObjPointer<CRepresentation> copy(new CRepresentation(source->getViewKind(), source->getScale()));
        copy->eq(*source);
        m_representations.push_back(copy);
    }
}

void CProductRepresentation::copyDrawingParamsFromRepresentations(const CProductRepresentation& other) {
    const CRepresentation* plan = other.getFirstRepresentation(PLAN_VIEW);
    const CRepresentation* elevation = other.getFirstRepresentation(ELEVATION_VIEW);
    if (!plan && !elevation)
        return;
    for (const auto& representation : m_representations) {
        // A representation that is itself the source, as when a product is given its own list, has
        // nothing to take.
        if (!representation || representation.get() == plan || representation.get() == elevation)
            continue;
        const CRepresentation* source = nullptr;
        if (representation->getViewKind() == PLAN_VIEW)
            source = plan;
        else if (representation->getViewKind() == ELEVATION_VIEW)
            source = elevation;
        if (!source)
            continue;
        const size_t count = representation->getDrawingInfosCount();
        // Settings are paired by index, so the counts must agree: with 2 here and 3 in the source,
        // this representation keeps its own settings untouched.
        if (count == 0 || count != source->getDrawingInfosCount())
            continue;
        for (size_t i = 0; i < count; ++i) {
            // Through a copy, so that settings shared by both lists cannot alias.
            const CDrawingInfo copy(*source->getDrawingInfo(i));
            representation->getDrawingInfo(i)->eq(&copy);
        }
    }
}

void CProductRepresentation::copyPersistentFlagsFromRepresentations(const CProductRepresentation& other) {
    for (const auto& representation : m_representations) {
        if (!representation)
            continue;
        // A representation whose kind the other product lacks keeps its present lock state.
        if (const CRepresentation* source = other.getFirstRepresentation(representation->getViewKind())) {
            const uint32_t locked = source->getFlags() & CRepresentation::kLocked;
            // The lock is cleared first and then set from the source, so an unlocked source also
            // unlocks this one. The other flag bits stay as they were.
            representation->setFlags((representation->getFlags() & ~CRepresentation::kLocked) | locked);
        }
    }
}

void CProductRepresentation::freeReloadableResources() {
    for (const auto& representation : m_representations)
        if (representation)
            representation->freeReloadableResources();
}

void CProductRepresentation::loadExternalResources() {
    for (const auto& representation : m_representations)
        if (representation)
            representation->loadExternal();
}

// Writing and reading share the key layout: a group of numbered entries plus a count. Reading
// leaves the present list alone until a non-zero count is known.
void CProductRepresentation::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        // The size passed is one above the list's, because the count is stored in the same group:
        // three representations give 4.
        if (m_representations.empty() || !serializer.beginGroup(key_representations, unsigned(m_representations.size()) + 1))
            return;
        unsigned written = 0;
        for (const CObjPointer<CRepresentation>& representation : m_representations) {
            // Entries are numbered by what has been written, not by list position. A list of A,
            // null, B becomes entries 0 and 1 with count 2; numbering by position would put B at
            // 2, which the reading loop, stopping at count - 1, would miss.
            if (!representation || !serializer.beginGroup(serializer.ikey2str(int(written)), 6))
                continue;
            representation->serialize(serializer);
            serializer.endGroup(serializer.ikey2str(int(written)));
            ++written;
        }
        // The count can be stored only after the loop, since skipped entries are not part of it.
        serializer.storeValue(serializer.wkey2str(WKK_Count), written);
        serializer.endGroup(key_representations);
        return;
    }
    if (!serializer.beginGroup(key_representations, 0))
        return;
    const unsigned count = serializer.loadListCount();
    // A group with a zero count is closed and treated like a missing one, so the current
    // representations survive.
    if (count == 0) {
        serializer.endGroup(key_representations);
        return;
    }
    const uint32_t version = serializer.getSerializeVersion();
    CRootSerializerContext* context = serializer.getContext().get();
    m_representations.clear();
    for (unsigned i = 0; i < count; ++i) {
        if (!serializer.beginGroup(serializer.ikey2str(int(i)), 0))
            continue;
        _GUID guid;
        // An entry without a GUID adds nothing to the list, yet its group is still closed below.
        if (serializer.loadValue(key_GUID, guid)) {
            const IfcGloballyUniqueId id(guid);
            // Up to version 233 several products could refer to one representation. The first one
            // read is registered in the context under its id; a later entry with the same id
            // becomes a clone of it, so each product ends up with its own object.
            CRepresentation* shared = version <= 233 && context ? context->findSharedRepresentation(id) : nullptr;
            if (shared) {
                CObjPointer<CRepresentation> copy(new CRepresentation(true));
                copy->eq(*shared);
                m_representations.push_back(copy);
            } else {
                CObjPointer<CRepresentation> representation(new CRepresentation(guid));
                representation->serialize(serializer);
                m_representations.push_back(representation);
                // Registered after serialize, so that later clones are taken from the loaded
                // content and not from an empty object.
                if (version <= 233 && context)
                    context->addSharedRepresentation(id, representation.get());
            }
        }
        serializer.endGroup(serializer.ikey2str(int(i)));
    }
    serializer.endGroup(key_representations);
    if (version > 241)
        return;
    // Older documents could hold empty representations and several of one kind; the first of
    // each kind is the one the product showed.
    bool seenModel = false, seenPlan = false, seenElevation = false;
    // The test depends on order: the first entry of a kind sets its flag and stays, later ones are
    // removed. It dereferences without a null check because the loop above appended nothing but
    // newly created objects.
    std::erase_if(m_representations, [&](const CObjPointer<CRepresentation>& representation) {
        const IfcGeometricProjectionEnum view = representation->getViewKind();
        // An empty model, plan or elevation representation gets a placeholder item and so can stay
        // as the first of its kind. An empty one of another kind is dropped by the next test.
        if (representation->getItems().empty() && (view == MODEL_VIEW || view == PLAN_VIEW || view == ELEVATION_VIEW))
            representation->createNewItem(ERIT_None, 0);
        if (representation->getItems().empty())
            return true;
        bool* seen = nullptr;
        switch (view) {
        case MODEL_VIEW:
            seen = &seenModel;
            break;
        case PLAN_VIEW:
            seen = &seenPlan;
            break;
        case ELEVATION_VIEW:
            seen = &seenElevation;
            break;
        // Kinds other than these three are not checked for duplicates; whatever has items stays.
        default:
            return false;
        }
        if (*seen)
            return true;
        *seen = true;
        return false;
    });
}

} // namespace zelkcore
