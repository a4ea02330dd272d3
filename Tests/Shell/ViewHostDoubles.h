/*
 * Stands in for the two neighbours of a hosted view: the window above it and the tool below it.
 * The window counts or stores each request and answers queries from public fields that a test sets
 * beforehand. The tool appends a line to a log owned by the test, and can then throw, which lets a
 * test see how its caller copes with an exception.
 */
#pragma once

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QKeyEvent>

#include <stdexcept>
#include <string>
#include <vector>

namespace quillotest {

// A document window as the hosted views see it, recording what they ask of it.
class RecordingHostWindow : public quillo::IViewHostWindow {
public:
    void stopWalkTimer() override { ++walkTimerStops; }
    void endGesture() override { ++gestureEnds; }
    void keyUp(QKeyEvent* event) override { keyUps.push_back(event->key()); }
    bool isMagnifyGestureActive() const override { return magnifyActive; }
    int gestureStatus() const override { return status; }
    void setGestureStatus(int value) override { status = value; }
    void updateZoomView(float zoom) override { zooms.push_back(zoom); }
    void setRulerText(const std::string& text) override { rulerTexts.push_back(text); }
    void updateHelpContextForCurrentView() override { ++helpUpdates; }
    quillo::I2DViewBase* getVisible2DView() const override { return visible; }
    bool isInViewingMode() const override { return viewing; }
    bool canExecute(const std::string& command) const override {
        // Only commands listed by the test are allowed, so with the initial empty list each query
        // is refused. Viewer commands are looked up in the same list.
        for (const std::string& allowed : commands)
            if (allowed == command)
                return true;
        return false;
    }
    bool canExecuteViewerCommand(const std::string& command) const override { return canExecute(command); }
    void updateHelpStringInterface(const std::string& text) override { helpStrings.push_back(text); }
    void setFirstResponder(QWidget* responder) override { firstResponders.push_back(responder); }
    bool importObjectFromFile(const std::string& path, const zelkcore::CXPoint& point,
                              const zelkcore::CBaseImporter::ImportSettings& settings, bool showDialog) override {
        // Only the fromSettings flag of the settings is kept. The import is reported as successful
        // though nothing is read.
        imports.push_back({path, point, settings.fromSettings, showDialog});
        return true;
    }

    struct Import {
        std::string path;
        zelkcore::CXPoint point;
        bool fromSettings;
        bool showDialog;
    };

    int walkTimerStops = 0;
    int gestureEnds = 0;
    std::vector<int> keyUps;
    // Starts as true, unlike the other flags, so a test of the inactive case has to clear it.
    bool magnifyActive = true;
    int status = 0;
    std::vector<float> zooms;
    std::vector<std::string> rulerTexts;
    int helpUpdates = 0;
    quillo::I2DViewBase* visible = nullptr;
    bool viewing = false;
    std::vector<std::string> commands;
    std::vector<std::string> helpStrings;
    std::vector<QWidget*> firstResponders;
    std::vector<Import> imports;
};

// A tool that writes down what reaches it and can be told to throw, as a faulty engine call would.
class ScriptedTool : public zelkcore::CInputHandler {
public:
    explicit ScriptedTool(std::vector<std::string>& log) : m_log(log) {}

    bool pointerPressed(const zelkcore::CPointerEventArgs&) override { return note("pressed"); }
    bool pointerReleased(const zelkcore::CPointerEventArgs&) override { return note("released"); }
    bool pointerWheel(const zelkcore::CPointerEventArgs&) override { return note("wheel"); }
    bool keyDown(const zelkcore::CKeyEventArgs& args) override {
        // The result of note is dropped: takesKeys alone decides whether the key counts as
        // handled, while the pointer methods report true.
        note("key " + std::to_string(args.keyCode));
        return takesKeys;
    }

    bool throws = false;
    bool takesKeys = false;

private:
    bool note(const std::string& what) {
        // Logged before the throw, so a failing call still leaves its entry.
        m_log.push_back(what);
        if (throws)
            throw std::runtime_error("tool failed on " + what);
        return true;
    }
    // A reference to the caller's vector, which must outlive the tool.
    std::vector<std::string>& m_log;
};

} // namespace quillotest
