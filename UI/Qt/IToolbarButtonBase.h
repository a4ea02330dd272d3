#pragma once

#include "UI/Qt/IMenuRepresentable.h"

#include <QToolButton>

#include <string>

namespace quillo {

class IMainWindow;
struct IToolbarDoubleActionButtonInfo;

// A tool button of the document window's toolbar, 47 x 27 points: it shows one tool of a view
// kind (its context: 0 common, 3 the 3D view, 4 the plan, 7 the elevation) and is marked while
// that tool is current. A click runs the tool's staying action through the window.
class IToolbarButtonBase : public QToolButton, public IMenuRepresentable {
public:
    static constexpr int kWidth = 47;
    static constexpr int kHeight = 27;
    static constexpr int kContextCommon = 0;
    static constexpr int kContext3D = 3;
    static constexpr int kContextPlan = 4;
    static constexpr int kContextElevation = 7;

    IToolbarButtonBase(const IToolbarDoubleActionButtonInfo& info, IMainWindow* controller);

    const IToolbarDoubleActionButtonInfo& info() const { return *m_info; }
    int tag() const;
    int buttonContext() const { return m_context; }
    void setButtonContext(int context) { m_context = context; }
    IMainWindow* controller() const { return m_controller; }

    // Marks the button when the tag is its own (-1 marks none); a one-use tool shows as such.
    void activateToolByTag(int tag, bool doubleAction, bool forcedChange);
    bool isActive() const { return isChecked(); }
    bool isOneUse() const { return m_oneUse; }

    QAction* menuRepresentationItem(QObject* parent) const override;

private:
    void clicked();

    const IToolbarDoubleActionButtonInfo* m_info;
    IMainWindow* m_controller;
    int m_context = kContextCommon;
    bool m_oneUse = false;
};

} // namespace quillo
