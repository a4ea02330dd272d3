/*
 * Lets a test play the windows around a document's controller: it sets the answers the views give,
 * lets the controller work and reads the counters. ViewRecord holds both halves, and RecordingView
 * joins it to a real view class by overriding the virtual calls to read or write the record. The
 * concrete views add the calls that differ between plan, panel host and 3D, and TestUIController
 * notes what is asked of the platform.
 */
#pragma once

// View controllers whose focus, pointer, tool state and editing answers the tests choose, and
// that count what the document's controller asks of them.
#include "Core/Commands/Controller/UIController.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CView3DResourcer.h"

#include <vector>

namespace quillotest {

using namespace zelkcore;

// Not a template, so a single ViewRecord reference can serve for any of the views below.
struct ViewRecord {
    // What the test sets.
    bool focus = false;
    bool pointerInside = false;
    // Used only while pointerInside is set.
    CXPoint pointer;
    bool active = false;
    bool commitAnswer = true;
    bool picking = false;
    // What the controller did.
    int attachments = 0;
    // Kept as int so that both E2DTool and E3DTool values fit; the last entry is the latest tool.
    std::vector<int> tools;
    int commits = 0;
    int discards = 0;
    int invalidations = 0;
    int snapUpdates = 0;
    int tempPans = 0;
    int rulerUpdates = 0;
    // Means something only once rulerUpdates is above 0.
    EMetric rulerMetric = EMetric(0);
};

template <class Base> class RecordingView : public Base, public ViewRecord {
public:
    using Base::Base;

    bool hasKeyboardFocus() const override { return focus; }
    bool getPointerPositionInsideVisibleRect(CXPoint* out) const override {
        // With no pointer set by the test, the base class decides, so its own behaviour can be
        // tested too.
        if (!pointerInside)
            return Base::getPointerPositionInsideVisibleRect(out);
        *out = pointer;
        return true;
    }
    bool isActive() const override { return active; }
    bool commitEditing() override {
        // Counted even when the answer is a refusal.
        ++commits;
        return commitAnswer;
    }
    void discardEditing() override { ++discards; }
    void invalidateView() override { ++invalidations; }
    // Reads the same field that the setter writes, so the mode can come from the test or from the
    // controller.
    bool isMaterialPickingMode() const override { return picking; }
    void setMaterialPickingMode(bool mode) override { picking = mode; }
    void updateTempPan() override { ++tempPans; }

protected:
    // Only counts: the base version is not called, so none of its resources are created.
    void createContextDependedResources() override { ++attachments; }
};

class TestPlanView : public RecordingView<CView2DBaseResourcer> {
public:
    TestPlanView() : RecordingView(nullptr, nullptr) {}
    void setCurrent2DTool(E2DTool tool, bool) override { tools.push_back(tool); }
    void updateSnapSensitivity() override { ++snapUpdates; }
    void updateRulersUnits(EMetric metric) override {
        ++rulerUpdates;
        rulerMetric = metric;
    }
};

class TestPanelHostView : public RecordingView<CView2DPanelHostResourcer> {
public:
    TestPanelHostView() : RecordingView(nullptr, nullptr) {}
    void setCurrent2DTool(E2DTool tool, bool) override { tools.push_back(tool); }
    void updateSnapSensitivity() override { ++snapUpdates; }
    void updateRulersUnits(EMetric metric) override {
        ++rulerUpdates;
        rulerMetric = metric;
    }
    void reinitPanelHost() override { ++reinits; }
    int reinits = 0;
};

class Test3DView : public RecordingView<CView3DResourcer> {
public:
    void setCurrent3DTool(E3DTool tool) override { tools.push_back(tool); }
    CXRect getVisibleRect() const override { return visibleRect; }
    CXRect visibleRect;
};

// A document's controller that counts the platform's part of each refresh.
class TestUIController : public UIController {
public:
    bool isReadOnly() const override { return readOnly; }
    // Keeps the two flags of each refresh in call order, so a test sees both how often and what
    // was refreshed.
    void onUpdateUserInterface(bool update2D, bool update3D) override { refreshes.push_back({update2D, update3D}); }
    void sync2DFrustumWith3DContext() override { ++frustumSyncs; }

    bool readOnly = false;
    std::vector<std::pair<bool, bool>> refreshes;
    int frustumSyncs = 0;
};

} // namespace quillotest
