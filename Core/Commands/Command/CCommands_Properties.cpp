#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Keys/CPropertyKeyTable.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Foundation/Text/CXFontPanel.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Walls/CPanel.h"

#include <cstring>

namespace zelkcore {

namespace {

// The coalescing mark of a product: set by the first of a run of continuous edits.
constexpr uint32_t kCoalescingMark = CProduct::SF_ClearedBySelectionChange;

// Undo records run on the project's undoable command object, whichever object registered them, so
// the redo they register reaches the document's manager. The project is held plainly: it owns its
// controller and through it the undo stack, so the records never outlive it.
CCommands* replayCommands(CProject* project, CCommands* registering) {
    CCommands* undoable = project ? project->getCommands(true) : nullptr;
    return undoable ? undoable : registering;
}

class CUndoActionSetIntProperty final : public CUndoAction {
public:
    CUndoActionSetIntProperty(CProject* project, CCommands* commands, CProduct* product, CProduct* second,
                              EPropertyKey key, int old)
        : m_project(project), m_commands(commands), m_product(product), m_second(second), m_key(key), m_old(old) {}
    void Invoke() override {
        replayCommands(m_project, m_commands)->setValueForKey(m_product.get(), m_second.get(), m_key, m_old);
    }

private:
    CProject* m_project;
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    CObjPointer<CProduct> m_second;
    EPropertyKey m_key;
    int32_t m_old;
};

class CUndoActionSetFloatProperty final : public CUndoAction {
public:
    CUndoActionSetFloatProperty(CProject* project, CCommands* commands, CProduct* product, EPropertyKey key, float old)
        : m_project(project), m_commands(commands), m_product(product), m_key(key), m_old(old) {}
    void Invoke() override { replayCommands(m_project, m_commands)->setValueForKey(m_product.get(), m_key, m_old); }

private:
    CProject* m_project;
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    EPropertyKey m_key;
    float m_old;
};

// Gives a product back the exact placement an edit started from, for keys whose write rescales it
// (stairs keep their height through a handrail or elevation change by scaling their mesh again, in
// float): the key's own undo brings the scale back a float step off; this record, undone after it,
// sets the placement itself.
// Its own undo files the placement it replaces.
class CUndoActionRestorePlacement final : public CUndoAction {
public:
    CUndoActionRestorePlacement(CCommands* commands, CProduct* product, const CPlacement& placement)
        : m_commands(commands), m_product(product), m_placement(placement) {}
    void Invoke() override {
        m_commands->registerUndo(std::make_shared<CUndoActionRestorePlacement>(
            m_commands, m_product.get(), CPlacement(m_product->getPlacement())));
        m_product->setPlacementData(m_placement);
        m_product->onPlacementChanged();
    }

private:
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    CPlacement m_placement;
};

// A size key notes which size changed last in the product's flags; undoing the size gives the
// flag back too, and its own undo files the flag it replaces.
class CUndoActionSetLastSizeFlag final : public CUndoAction {
public:
    CUndoActionSetLastSizeFlag(CCommands* commands, CProduct* product, uint64_t flag)
        : m_commands(commands), m_product(product), m_flag(flag) {}
    void Invoke() override {
        const uint64_t flags = m_product->getOptionFlags();
        m_commands->registerUndo(std::make_shared<CUndoActionSetLastSizeFlag>(
            m_commands, m_product.get(), flags & CProduct::OF_LastSizeChangeNotWidth));
        m_product->setOptionFlags((flags & ~uint64_t(CProduct::OF_LastSizeChangeNotWidth)) | m_flag);
    }

private:
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    uint64_t m_flag;
};

class CUndoActionSetDataProperty final : public CUndoAction {
public:
    CUndoActionSetDataProperty(CProject* project, CCommands* commands, CProduct* product, EPropertyKey key,
                               const void* old, size_t size)
        : m_project(project), m_commands(commands), m_product(product), m_key(key),
          m_old(static_cast<const char*>(old), static_cast<const char*>(old) + size) {}
    void Invoke() override {
        replayCommands(m_project, m_commands)->setDataForKey(m_product.get(), m_key, m_old.data(), m_old.size());
    }

private:
    CProject* m_project;
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    EPropertyKey m_key;
    std::vector<char> m_old;
};

// Keeps the old plan item alive until the record goes.
class CUndoActionSetRepresentProperty final : public CUndoAction {
public:
    CUndoActionSetRepresentProperty(CProject* project, CCommands* commands, CProduct* product, EPropertyKey key,
                                    const CCommands::RepresentItemStruct& old)
        : m_project(project), m_commands(commands), m_product(product), m_key(key), m_old(old) {}
    void Invoke() override {
        replayCommands(m_project, m_commands)->setRepresentItemForKey(m_product.get(), m_key, m_old);
    }

private:
    CProject* m_project;
    CCommands* m_commands;
    CObjPointer<CProduct> m_product;
    EPropertyKey m_key;
    CCommands::RepresentItemStruct m_old;
};

// The row of the key when it has the kind asked and applies to the product (or to the project);
// null refuses the key.
const CPropertyKeyRow* rowFor(const CProject* project, const CProduct* product, EPropertyKey key, EPropertyKind kind,
                              bool text = false) {
    const CPropertyKeyRow* row = CPropertyKeyTable::find(key);
    if (!row)
        return nullptr;
    const bool kindMatches = row->kind == kind || (text && row->kind == EPropertyKind::Text);
    if (!kindMatches)
        return nullptr;
    if (isProjectPropertyNumber(propertyNumber(key)))
        return project && !row->applies ? row : nullptr;
    return product && row->applies && row->applies(product) ? row : nullptr;
}

CPropertyAccess accessFor(const CCommands* commands, const CProduct* product, const CProduct* second,
                          EPropertyKey key) {
    const bool projectKey = isProjectPropertyNumber(propertyNumber(key));
    return CPropertyAccess{const_cast<CCommands*>(commands), commands->getProject(),
                           projectKey ? nullptr : const_cast<CProduct*>(product), const_cast<CProduct*>(second), key};
}

} // namespace

bool CCommands::passesLockGate(const CProduct* product, const CProduct* second, EPropertyKey key,
                               bool exemptVisibility) const {
    if (!product)
        return isProjectPropertyNumber(propertyNumber(key));
    if (isProjectPropertyNumber(propertyNumber(key)) || isUndoingOrRedoing())
        return true;
    if (key == 210 || key == 211 || key == 51)
        return true;
    const bool locked = product->isLocked() || (second && second->isLocked());
    if (!locked)
        return true;
    return exemptVisibility && (key == 53 || key == 54);
}

bool CCommands::getValueForKey(const CProduct* product, const CProduct* second, EPropertyKey key, int* out) const {
    const CPropertyKeyRow* row = rowFor(m_pProject, product, key, EPropertyKind::Int);
    int value = 0;
    if (!row || !row->readInt || !row->readInt(accessFor(this, product, second, key), value))
        return false;
    if (out)
        *out = value;
    return true;
}

bool CCommands::getValueForKey(const CProduct* product, EPropertyKey key, float* out) const {
    const CPropertyKeyRow* row = rowFor(m_pProject, product, key, EPropertyKind::Float);
    float value = 0.0f;
    if (!row || !row->readFloat || !row->readFloat(accessFor(this, product, nullptr, key), value))
        return false;
    if (out)
        *out = value;
    return true;
}

bool CCommands::getDataForKey(const CProduct* product, EPropertyKey key, std::vector<char>& out) const {
    const CPropertyKeyRow* row = rowFor(m_pProject, product, key, EPropertyKind::Data, true);
    std::vector<char> value;
    if (!row || !row->readData || !row->readData(accessFor(this, product, nullptr, key), value))
        return false;
    out = std::move(value);
    return true;
}

bool CCommands::getRepresentItemForKey(const CProduct* product, EPropertyKey key, RepresentItemStruct& out) const {
    if (!rowFor(m_pProject, product, key, EPropertyKind::RepresentItem))
        return false;
    RepresentItemStruct record;
    record.index = propertyIndex(key);
    // No plan representation, or no such item: the answer holds no item.
    if (!product->get2DRepresentationItem(record))
        record.item = nullptr;
    out = record;
    return true;
}

bool CCommands::setValueForKey(CProduct* product, CProduct* second, EPropertyKey key, int value) {
    if (!passesLockGate(product, second, key, true))
        return false;
    // A write may take a product out of the tree (membership keys); the record made after it
    // must still find the product alive.
    const CObjPointer<CProduct> keepProduct(product), keepSecond(second);
    int old = 0;
    // A key whose routine records its own undo and has nothing to read (a moulding's shape at a
    // wall's corner) is written once it applies to the product.
    const CPropertyKeyRow* applicable = rowFor(m_pProject, product, key, EPropertyKind::Int);
    const bool writeOnly = applicable && applicable->recordsItself && !applicable->readInt;
    if (!writeOnly && !getValueForKey(product, second, key, &old))
        return false;
    const CPropertyKeyRow* row = CPropertyKeyTable::find(key);
    if (!row->writeInt)
        return false;
    const char* title = row->title;
    if (!row->writeInt(accessFor(this, product, second, key), value, title))
        return false;
    if (row->recordsItself)
        return true;
    prepareUndoForKey(isProjectPropertyNumber(propertyNumber(key)) ? nullptr : product, second, key, old, title);
    return true;
}

bool CCommands::setValueForKey(CProduct* product, EPropertyKey key, float value) {
    if (!passesLockGate(product, nullptr, key, false))
        return false;
    const CObjPointer<CProduct> keepProduct(product);
    float old = 0.0f;
    if (!getValueForKey(product, key, &old))
        return false;
    const CPropertyKeyRow* row = CPropertyKeyTable::find(key);
    if (!row->writeFloat)
        return false;
    const char* title = row->title;
    const uint64_t sizeFlag = product ? product->getOptionFlags() & CProduct::OF_LastSizeChangeNotWidth : 0;
    const bool rescales = product && row->rescales && row->rescales(product);
    const CPlacement placement = rescales ? CPlacement(product->getPlacement()) : CPlacement();
    if (!row->writeFloat(accessFor(this, product, nullptr, key), value, title))
        return false;
    if (row->recordsItself)
        return true;
    const bool projectKey = isProjectPropertyNumber(propertyNumber(key));
    if (!projectKey && (product->getOptionFlags() & CProduct::OF_LastSizeChangeNotWidth) != sizeFlag)
        registerUndo(std::make_shared<CUndoActionSetLastSizeFlag>(this, product, sizeFlag));
    if (rescales && !projectKey)
        registerUndo(std::make_shared<CUndoActionRestorePlacement>(this, product, placement));
    prepareUndoForKey(projectKey ? nullptr : product, key, old, title);
    if (projectKey)
        return true;
    // Some products name the size they change more precisely than the key does.
    if (key == 91 && product->isKindOf(ECI_Panel)) {
        // A wall panel or opening at its new height belongs to the host it now lies on. Undo and
        // redo replay the snap's own records instead.
        if (!isUndoingOrRedoing())
            snapAndInsertPanelIntoHost(CObjPointer<CPanel>(static_cast<CPanel*>(product)), false);
        setActionName("Set Elevation");
    } else {
        if ((key == 85 || key == 86) && product->getClassId() == ECI_Moulding)
            setActionName("Set Moulding Size");
        if (key == 86 && product->getClassId() == ECI_BuildingStorey)
            setActionName("Set Storey Height");
        if (key == 88 && product->getClassId() == ECI_BuildingSlab)
            setActionName("Set Slab Height");
    }
    return true;
}

bool CCommands::setDataForKey(CProduct* product, EPropertyKey key, const void* data, size_t size) {
    const bool wallHandle = product && propertyNumber(key) == 166 && product->isKindOf(ECI_Wall);
    if (!wallHandle && !passesLockGate(product, nullptr, key, false))
        return false;
    const CObjPointer<CProduct> keepProduct(product);
    const CPropertyKeyRow* row = rowFor(m_pProject, product, key, EPropertyKind::Data, true);
    // The size is checked before anything is read.
    if (!row || !row->writeData || !CPropertyKeyTable::isAcceptableData(*row, data, size))
        return false;
    std::vector<char> old;
    if (!getDataForKey(product, key, old))
        return false;
    const char* title = row->title;
    if (!row->writeData(accessFor(this, product, nullptr, key), data, size, title))
        return false;
    if (row->recordsItself)
        return true;
    EPropertyKey recordKey = key;
    const unsigned number = propertyNumber(key);
    if (number == 166 && old.size() == 12) {
        // Undoing a handle move that used the move option replays it with the option.
        const bool option = static_cast<const uint8_t*>(data)[8] != 0;
        if (option || product->isKindOf(ECI_MovieTrack))
            old[8] = 1;
    } else if (number == 77) {
        switch (CXFontPanel::getCurrentAction()) {
        case CXFontPanel::FA_AddTrait:
        case CXFontPanel::FA_RemoveTrait:
        case CXFontPanel::FA_Heavier:
        case CXFontPanel::FA_Lighter:
            title = "Set Text Format Effect";
            recordKey = (key & 0xFFFF0000u) | 74;
            break;
        case CXFontPanel::FA_SizeUp:
            title = "Increase Font Size";
            recordKey = (key & 0xFFFF0000u) | 72;
            break;
        case CXFontPanel::FA_SizeDown:
            title = "Decrease Font Size";
            recordKey = (key & 0xFFFF0000u) | 73;
            break;
        case CXFontPanel::FA_Other:
            break;
        }
    }
    prepareUndoForKey(isProjectPropertyNumber(number) ? nullptr : product, recordKey, old.data(), old.size(), title);
    return true;
}

bool CCommands::setRepresentItemForKey(CProduct* product, EPropertyKey key, const RepresentItemStruct& item) {
    if (!passesLockGate(product, nullptr, key, false))
        return false;
    const CObjPointer<CProduct> keepProduct(product);
    RepresentItemStruct old;
    if (!getRepresentItemForKey(product, key, old))
        return false;
    RepresentItemStruct changed = item;
    changed.index = propertyIndex(key);
    if (!product->set2DRepresentationItem(changed))
        return false;
    _prepareUndoForKey(product, key, &old, nullptr);
    return true;
}

void CCommands::prepareUndoForKey(CProduct* product, CProduct* second, EPropertyKey key, int old, const char* title) {
    if (suppressUndo(product, key))
        return;
    auto record = std::make_shared<CUndoActionSetIntProperty>(m_pProject, this, product, second, key, old);
    setActionName(title);
    registerUndo(record);
}

void CCommands::prepareUndoForKey(CProduct* product, EPropertyKey key, float old, const char* title) {
    if (suppressUndo(product, key))
        return;
    auto record = std::make_shared<CUndoActionSetFloatProperty>(m_pProject, this, product, key, old);
    setActionName(title);
    registerUndo(record);
}

void CCommands::prepareUndoForKey(CProduct* product, EPropertyKey key, const void* old, size_t size,
                                  const char* title) {
    if (suppressUndo(product, key))
        return;
    auto record = std::make_shared<CUndoActionSetDataProperty>(m_pProject, this, product, key, old, size);
    setActionName(title);
    registerUndo(record);
}

void CCommands::_prepareUndoForKey(CProduct* product, EPropertyKey key, const RepresentItemStruct* old,
                                   const char* title) {
    if (!old || suppressUndo(product, key))
        return;
    auto record = std::make_shared<CUndoActionSetRepresentProperty>(m_pProject, this, product, key, *old);
    setActionName(title);
    registerUndo(record);
}

bool CCommands::suppressUndo(CProduct* product, EPropertyKey key) {
    if (!product)
        return false;
    const unsigned number = propertyNumber(key);
    bool coalescable = false;
    if (product->isKindOf(ECI_Camera)) {
        const bool perspective = static_cast<const CCamera*>(product)->getCameraParameters().m_projectionType == 1;
        coalescable = number == (perspective ? 52u : 170u);
    } else if (product->isKindOf(ECI_MovieTrack)) {
        coalescable = number == 107;
    }
    const bool wasMarked = product->hasStateFlags(kCoalescingMark);
    if (isUndoingOrRedoing()) {
        product->clearStateFlags(kCoalescingMark);
        return false;
    }
    if (coalescable)
        product->setStateFlags(kCoalescingMark);
    else
        product->clearStateFlags(kCoalescingMark);
    return coalescable && wasMarked;
}

} // namespace zelkcore
