#pragma once

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace quillotest {

// A tool that writes down what it is given, in one log shared by the tools of a test.
class RecordingTool : public zelkcore::CInputHandler {
public:
    explicit RecordingTool(std::vector<std::string>& log) : m_log(log) {}
    ~RecordingTool() override {
        if (m_destroyed)
            *m_destroyed = true;
    }

    bool isActive() const override { return m_active; }
    bool isDone() const override { return m_done; }
    uint32_t getTrackingOptions() const override { return m_options; }
    float getPeriodicInterval() const override { return m_interval; }
    zelkcore::ECursorType getCursor(const zelkcore::CXPoint*) const override { return m_cursor; }
    void discardEditing() override {
        ++m_discards;
        m_active = false;
    }

    bool pointerPressed(const zelkcore::CPointerEventArgs& a) override {
        note("pressed", a);
        if (m_activeOnPress) {
            m_active = true;
            if (m_view && m_interval > 0.0f)
                m_view->restartPeriodicTimer();
        }
        return true;
    }
    bool pointerReleased(const zelkcore::CPointerEventArgs& a) override {
        note("released", a);
        m_active = false;
        m_done = m_doneOnRelease;
        return true;
    }
    bool pointerMoved(const zelkcore::CPointerEventArgs& a) override { return note("moved", a); }
    bool pointerEntered(const zelkcore::CPointerEventArgs& a) override { return note("entered", a); }
    bool pointerExited(const zelkcore::CPointerEventArgs& a) override { return note("exited", a); }
    bool pointerWheel(const zelkcore::CPointerEventArgs& a) override { return note("wheel", a); }
    bool tapped(const zelkcore::CTappingEventArgs&) override { return m_log.push_back("tapped"), true; }
    bool doubleTapped(const zelkcore::CTappingEventArgs&) override { return m_log.push_back("doubleTapped"), true; }
    bool rightTapped(const zelkcore::CTappingEventArgs&) override { return m_log.push_back("rightTapped"), true; }
    bool keyDown(const zelkcore::CKeyEventArgs& a) override { return key("keyDown", a), true; }
    bool keyModifiers(const zelkcore::CKeyEventArgs& a) override { return key("modifiers", a), true; }
    bool keyUp(const zelkcore::CKeyEventArgs& a) override {
        key("keyUp", a);
        return a.keyCode != zelkcore::EVK_Escape || m_handlesEscape;
    }
    bool periodic() override {
        ++m_periodics;
        return true;
    }

    bool note(const char* what, const zelkcore::CPointerEventArgs& a) {
        m_log.push_back(what);
        m_records.push_back(a);
        return true;
    }
    void key(const char* what, const zelkcore::CKeyEventArgs& a) {
        m_log.push_back(std::string(what) + " " + std::to_string(a.keyCode) + " " + std::to_string(a.modifiers));
    }

    std::vector<std::string>& m_log;
    std::vector<zelkcore::CPointerEventArgs> m_records;
    zelkcore::CViewResourcer* m_view = nullptr;
    bool m_active = false;
    bool m_activeOnPress = false;
    bool m_done = false;
    bool m_doneOnRelease = false;
    bool m_handlesEscape = false;
    uint32_t m_options = 0;
    float m_interval = 0.0f;
    zelkcore::ECursorType m_cursor = zelkcore::ECT_Arrow;
    int m_discards = 0;
    int m_periodics = 0;
    bool* m_destroyed = nullptr;
};

// A view controller whose tool, once done, is simply dropped.
class TestController : public zelkcore::CViewResourcer {
public:
    using CViewResourcer::CViewResourcer;
    zelkcore::CObjPointer<zelkcore::CSpatialStructure> getCurrentSpatialStructure() const override { return {}; }
    zelkcore::COperationData* operationData() const override { return m_operation; }
    void resetNestedInputHandler() override {
        if (getInputHandlerOverride() && getInputHandlerOverride()->isDone())
            setInputHandlerOverride(nullptr);
        else if (getInputHandler() && getInputHandler()->isDone())
            setInputHandler(nullptr);
    }
    zelkcore::COperationData* m_operation = nullptr;
};

// A widget that counts the button events that reach it.
class RecordingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0, releases = 0, keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        ++releases;
        event->accept();
    }
};

// A mouse event with its own timestamp (milliseconds), as the window system sends it.
inline bool sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                      QPoint position, quint64 milliseconds, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(position), QPointF(widget->mapToGlobal(position)), button, buttons, modifiers);
    event.setTimestamp(milliseconds);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace quillotest
