/*
 * Handles commands that change how products are drawn in plan, the look of their text, and the
 * pose of a selected camera. Picture changes meet in changeProduct2DRepresentation, which records
 * the old plan items for undo before it clears them. Text changes run over the selection: each
 * product's attributed string is copied, edited, turned into RTF and stored through setDataForKey.
 * Camera moves come in two steps that share the selection: beforeCameraMove records the old pose,
 * then syncOgreCameraAndSelection copies the engine camera's pose into the product. Calling the
 * second without the first leaves the move without the undo record made here.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Library/ERepresentItemType.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CUserCamera.h"

#include <OgreCamera.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

// The project's choice between automatic pictures (1) and outlines (0) reaches every product:
// 5 switches a product's automatic picture on, 4 off, keeping its other usage bits.
bool CCommands::setProjectAutoRepUsage(EAutoRepUsage usage) {
    if (!m_pProject)
        return false;
    // Any usage other than 1 counts as outlines, so the stored setting is 0 or 1 and the site
    // receives 4 or 5.
    const int use = int(usage) == 1 ? 1 : 0;
    if (m_pProject->getSite())
        setProduct2DRepresentationType(m_pProject->getSite(), PLAN_VIEW, use + 4);
    return setValueForKey(nullptr, nullptr, 40, use);
}

void CCommands::applyDefaultProduct2DRepresentationTypeToSelection() {
    if (!m_pProject)
        return;
    // The same 4 and 5 as in setProjectAutoRepUsage, here read back from the stored project
    // setting and given to the selected products alone.
    const int usage = m_pProject->getUseAutoRepresentations() ? 5 : 4;
    const std::vector<CObjPointer<CProduct>> selected = m_pProject->getSelection()->getAllSelectedWithClassId(ECI_Product, false);
    for (const CObjPointer<CProduct>& product : selected)
        setProduct2DRepresentationType(product.get(), PLAN_VIEW, usage);
}

bool CCommands::setNewImage(const CObjPointer<CImage>& image, const std::string& path) {
    if (!image || path.empty())
        return false;
    // A file that cannot be imported leaves the picture as it was.
    const std::string name = CResourceLocator::importResourceFile(path, CResourceLocator::Images);
    if (name.empty())
        return false;
    // The result tells whether the file was imported. It is true even when the picture change
    // below finds that this picture is already shown and does nothing.
    changeProduct2DRepresentation(CObjPointer<CProduct>(image.get()), name);
    return true;
}

// Replaces all items of the plan view with one picture that takes over the bounds of the first
// item. The order matters: bounds and undo records are taken while the old items still exist, then
// the list is cleared, then the picture is set. A product without a plan representation is left
// alone.
void CCommands::changeProduct2DRepresentation(const CObjPointer<CProduct>& product, std::string imageName) {
    if (!product || imageName.empty())
        return;
    CRepresentation* plan = product->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!plan)
        return;
    // This is a reference into the plan, not a copy, so it must not be used for the old items once
    // clearAllItems has run.
    const auto& items = plan->getItems();
    const CRepresentItem* first = items.empty() ? nullptr : items[0].get();
    if (first) {
        // Without this test, choosing the same picture again would add an undo step that changes
        // nothing.
        if (items.size() == 1 && first->getName() == imageName)
            return;
        // A building element's drawn outline is never traded for a picture.
        if (product->isKindOf(ECI_BuildingElement) && first->getRepresentType() == ERIT_BezierPath &&
            !first->isAutomatic())
            return;
    }
    // Copied by value because the first item may be gone after the clearing. An empty list, or one
    // whose first entry is null, gives default bounds.
    const CXRect bounds = first ? first->get2DBounds() : CXRect();
    for (unsigned i = 0; i < items.size(); ++i) {
        if (!items[i])
            continue;
        RepresentItemStruct old;
        old.index = i;
        old.item = items[i];
        // The item's index sits above the low 16 bits of the key, so item 0 uses key 175 and item
        // 1 uses 175 + 65536 = 65711. Null entries are skipped, but the others keep their real
        // index.
        _prepareUndoForKey(product.get(), EPropertyKey(175 + (i << 16)), &old, nullptr);
    }
    plan->clearAllItems(false);
    setActionName("Change Representation");
    product->change2DRepresentationImage(0, imageName, bounds);
}

namespace {

// The attributes new text of the product takes; false for a product without them.
bool defaultTextAttributesOf(CProduct* product, CXTextAttributes& out) {
    // The static casts rely on the isKindOf test just before them. A class added here must be
    // added to setDefaultTextAttributes too, or its defaults would be read but not written back.
    if (product->isKindOf(ECI_Text))
        out = static_cast<CText*>(product)->getDefTextAttributes();
    else if (product->isKindOf(ECI_RoomSlab))
        out = static_cast<CRoomSlab*>(product)->getDefTextAttributes();
    else if (product->isKindOf(ECI_Measurement))
        out = static_cast<CMeasurement*>(product)->getDefTextAttributes();
    else
        return false;
    return true;
}

void setDefaultTextAttributes(CProduct* product, const CXTextAttributes& attributes) {
    if (product->isKindOf(ECI_Text))
        static_cast<CText*>(product)->setDefTextAttributes(attributes);
    else if (product->isKindOf(ECI_RoomSlab))
        static_cast<CRoomSlab*>(product)->setDefTextAttributes(attributes);
    else if (product->isKindOf(ECI_Measurement))
        static_cast<CMeasurement*>(product)->setDefTextAttributes(attributes);
}

} // namespace

namespace {

// A font size as the text commands store it: whole points from 1 to 1638.
float fontSizeOf(float value) {
    // Adding 0.5 before floor rounds halves up: 11.5 becomes 12, 11.4 becomes 11, 0.2 is raised to
    // 1 and 2000 is cut to 1638. NaN would pass through the clamp, so callers must refuse it
    // first.
    return std::clamp(std::floor(value + 0.5f), 1.0f, 1638.0f);
}

} // namespace

// Applies one text attribute to every selected product that has text. The type behind the untyped
// value depends on the key: a string for 69, a font descriptor for 70, a float for 71, a bool for
// 74, an int for 75 and a colour for 76. A wrong pairing is not caught here. The result is true
// when at least one product accepted the new text.
bool CCommands::setTextAttribute(const void* value, EPropertyKey key) {
    if (!m_pProject)
        return false;
    // The low 16 bits name the attribute; the bits above carry an index, which key 74 uses.
    const unsigned number = key & 0xFFFFu;
    if (number < 69 || number > 77)
        return false;
    // 72, 73 and 77 read no value, so they alone may come with a null pointer.
    if (number != 72 && number != 73 && number != 77 && !value)
        return false;
    // A size that is no number would reach every selected text.
    if (number == 71 && !std::isfinite(*static_cast<const float*>(value)))
        return false;
    const std::vector<CObjPointer<CProduct>> selected =
        m_pProject->getSelection()->getAllSelectedWithClassId(ECI_Product, false);
    if (selected.empty())
        return false;
    bool changed = false;
    for (const CObjPointer<CProduct>& product : selected) {
        CXText* text = product->getText();
        if (!text)
            continue;
        // The edit works on a copy; the product's own text changes only through setDataForKey
        // below, which receives the finished RTF.
        CXAttributedString t = text->getAttributedString();
        CXTextAttributes a;
        const bool hasDefaults = defaultTextAttributesOf(product.get(), a);
        switch (number) {
        case 69: {
            const auto& family = *static_cast<const std::string*>(value);
            a.setFontFamily(family);
            t.setFontFamily(family);
            break;
        }
        case 70:
            a.setFontFace(*static_cast<const CXFontDescriptor*>(value));
            t.setFontFace(*static_cast<const CXFontDescriptor*>(value));
            break;
        case 71: {
            const float size = fontSizeOf(*static_cast<const float*>(value));
            t.setFontSize(size);
            a.setFontSize(size);
            break;
        }
        case 72:
        case 73:
            t.changeFontSize(number == 72);
            break;
        case 74:
            // The index in the key picks the effect and the value says whether it is on.
            t.setTextFormatEffect(CXTextAttributes::ETextFormatEffect(propertyIndex(key)),
                                  *static_cast<const bool*>(value));
            break;
        case 75:
            // An exact class test, unlike the isKindOf tests elsewhere: derived classes and
            // measurements keep the alignment they have.
            if (product->getClassId() == ECI_Text || product->getClassId() == ECI_RoomSlab)
                t.setTextAlignment(CXTextAttributes::ETextAlignment(*static_cast<const int*>(value)));
            break;
        case 76:
            a.setColor(*static_cast<const CXColor*>(value));
            t.setForegroundColor(a.getColor());
            break;
        case 77:
            t.changeFontByManager();
            break;
        }
        CXText written;
        written.setAttributedString(std::move(t));
        const std::string& rtf = written.getRtfText();
        // The length is one more than the string's size so that the closing zero byte is stored
        // with the RTF.
        if (setDataForKey(product.get(), key, rtf.c_str(), rtf.size() + 1))
            changed = true;
        // For products without defaults, a is only a scratch object and is dropped.
        if (hasDefaults)
            setDefaultTextAttributes(product.get(), a);
    }
    return changed;
}

namespace {

// The user camera, or the movie track with a node chosen, that is the only selected product.
CProduct* movableCameraOf(const CSelection* selection) {
    if (selection->selectionCount() != 1)
        return nullptr;
    CProduct* product = selection->getMainProduct();
    if (!product)
        return nullptr;
    if (product->isKindOf(ECI_UserCamera))
        return product;
    // A negative value means that no node of the track is chosen, and then there is no single
    // position to move.
    if (product->isKindOf(ECI_MovieTrack) && selection->getSelMovieOpt(product) >= 0)
        return product;
    return nullptr;
}

} // namespace

// Must run before the camera's pose changes, since the undo record has to hold the old pose.
void CCommands::beforeCameraMove(bool move, bool rotate, bool continuous) {
    if ((!move && !rotate) || !m_pProject)
        return;
    // The user has placed the camera: nothing puts it elsewhere on its own any more.
    if (CViewContext* model = m_pProject->getViewContext(MODEL_VIEW))
        model->setCameraUntouched(false);
    UIController* controller = m_pProject->getUIController();
    CSelection* selection = m_pProject->getSelection();
    CProduct* product = controller ? movableCameraOf(selection) : nullptr;
    if (!product)
        return;
    // A camera that may not change lets the view move on its own.
    if (controller->isReadOnly() || product->isLocked()) {
        selection->deselectAll();
        controller->updateUserInterface(true, true);
        return;
    }
    // The record joined the run before it when the mark was set and the recording kept it; a
    // record that does not coalesce clears the mark and starts a step of its own.
    const bool marked = product->hasStateFlags(CProduct::SF_ClearedBySelectionChange);
    if (product->isKindOf(ECI_UserCamera))
        createUndoForProductPlacement(product, continuous);
    else
        createUndoForMovie(static_cast<CMovieTrack*>(product), continuous);
    if (marked && product->hasStateFlags(CProduct::SF_ClearedBySelectionChange))
        return;
    // Reached only when a new undo step was started, so a continued move keeps the name of its
    // first step. Moving and rotating together is named as a move.
    setActionName(rotate && !move ? "Rotate Camera" : "Move Camera");
}

bool CCommands::syncOgreCameraAndSelection(const Ogre::Camera* camera) {
    if (!camera || !m_pProject)
        return false;
    CSelection* selection = m_pProject->getSelection();
    CProduct* product = movableCameraOf(selection);
    if (!product)
        return false;
    // True here means the call was dealt with, not that the camera moved: the locked product is
    // deselected and keeps its pose.
    if (product->isLocked()) {
        selection->deselectAll();
        return true;
    }
    // The engine camera looks along its -Z with +Y up, a product along its +X with +Z up.
    static const Ogre::Quaternion kEngineToProduct =
        Ogre::Quaternion(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Y);
    const Ogre::Vector3 position = camera->getDerivedPosition();
    // The fixed turn is applied on the right, in the camera's own axes. For an unrotated engine
    // camera, the product's +X ends up along -Z, the camera's line of sight, and its +Z along +Y.
    const Ogre::Quaternion orientation = camera->getDerivedOrientation() * kEngineToProduct;
    if (product->isKindOf(ECI_UserCamera)) {
        product->moveTo(position, false);
        product->orientTo(orientation);
        return true;
    }
    auto* track = static_cast<CMovieTrack*>(product);
    const int64_t node = selection->getSelMovieOpt(track);
    track->setPosition(int(node), position);
    // The index is compared with the node count before it is used to reach into the node list.
    if (node < track->getNodesCount())
        track->getNodes()[size_t(node)].setAbsoluteLookRotation(orientation);
    return true;
}

} // namespace zelkcore
