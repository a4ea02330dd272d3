#pragma once

#include "Core/Commands/EMultiIdentification.h"
#include "Core/Commands/EPropertyKey.h"

#include <cstdint>
#include <string>

namespace zelkcore {

class CProject;
class CUndoManager;
class CView2DBaseResourcer;
class CXColor;
class CXDateTime;
class CXFontDescriptor;

// The core's bridge to the user interface of one document. The platform layer implements it; the
// project owns its controller.
class UIController {
public:
    virtual ~UIController() = default;

    // Releases everything of the document's interface that holds engine objects; runs before the
    // project's own engine parts are destroyed.
    virtual void destroyOgreDependentResources() = 0;

    // Brings the document's interface up to date with the model: the 2D views, the 3D views or
    // both are redrawn where the project's change flags say. A controller without views has
    // nothing to bring up to date.
    virtual void updateUserInterface(bool update2DViews, bool update3DViews) {
        (void)update2DViews;
        (void)update3DViews;
    }

    // The document's undo manager; null when the document keeps no undo.
    virtual CUndoManager* getUndoManager() const { return nullptr; }
    // Set by the project that takes the controller over.
    void setProject(CProject* project) { m_pProject = project; }
    CProject* getProject() const { return m_pProject; }

    // What the project's refresh asks of the views; a controller without views has nothing to do.
    virtual void invalidateAll2DViews() {}
    virtual void sync2DFrustumWith3DContext() {}
    virtual void reinitElevationViewUI(uint32_t changedFlags) { (void)changedFlags; }
    virtual void invalidateBuildingInfoCollector() {}
    virtual void invalidateInspectorVisitors() {}

    // --- Inspector edits ---

    // The range of the inspector control of a key.
    struct RangeControlDescription {
        double minimum = 0.0;
        double maximum = 100.0;
        double step = 1.0;
        // False for the controls that apply their value only when released.
        bool continuous = true;
    };
    RangeControlDescription getRangeControlDescriptionForPropertyKey(EMultiIdentification group,
                                                                     EPropertyKey key) const;
    // One edited value of the inspector for the products of the group: clamped to the control's
    // range, converted to model units and applied through the project's undoable commands; the
    // interface is refreshed after a successful edit. Read-only documents refuse every edit.
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, float value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, int value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, CXDateTime value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const CXColor& value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const CXFontDescriptor& value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const std::string& value);
    // Text attributes of the selected texts (and of the text being typed).
    bool setTextAttribute(const void* value, EPropertyKey key);
    // The inspector page for what the selection shows first.
    std::string getInspectorSubViewIdentifier() const;
    virtual bool isReadOnly() const { return false; }
    // The 2D view that 2D edits address; null when no 2D view is registered.
    virtual CView2DBaseResourcer* getActiveView2DResourcer() const { return nullptr; }
    // The rulers follow the project's unit system.
    virtual void updateRulersUnits(int metric) { (void)metric; }
    // Inspector state: the moulding slot under edit, whether the dormer side angles move together,
    // whether texture edits keep the aspect ratio.
    int getInspectorMouldingSlot() const { return m_inspectorMouldingSlot; }
    bool areDormerAnglesLinked() const { return m_dormerAnglesLinked; }
    bool isTextureAspectRatioKept() const { return m_textureAspectRatioKept; }

private:
    CProject* m_pProject = nullptr;
    int m_inspectorMouldingSlot = 2;
    bool m_dormerAnglesLinked = true;
    bool m_textureAspectRatioKept = true;
};

} // namespace zelkcore
