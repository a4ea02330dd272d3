#pragma once

#include "UI/Qt/Toolbar/IToolbarButtonBase.h"
#include "UI/Qt/Toolbar/IToolbarDoubleActionButtonInfo.h"

namespace quillo {

// The toolbar button of one tool row: a click on an idle button starts the tool for one use
// (mixed, with a badge), a second makes it stay (on), a third returns to one use. A row with only
// its staying action is on after every click, one with only its one-use action mixed.
class IToolbarButtonWithTwoActions : public IToolbarButtonBase {
public:
    IToolbarButtonWithTwoActions(const IToolbarDoubleActionButtonInfo& row, IMainWindow* controller);

    const IToolbarDoubleActionButtonInfo& info() const { return m_toolInfo; }

    // On for the row's tag when the row has no one-use action, or has both and `doubleAction`
    // asks for the staying one; mixed for the row's tag otherwise; off for any other tag.
    void activateToolByTag(int tag, bool doubleAction, bool forcedChange) override;
    bool drawBadgeImage() const override { return *m_toolInfo.action; }
    QAction* menuRepresentationItem(QObject* parent) const override;

    // The state a click leaves, from `state`, for a row with or without each action.
    static int stateAfterClick(int state, bool hasAction, bool hasDoubleAction);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Hands the chosen action and the tool it sets to the controller.
    virtual void sendToolAction(const char* action, int tool);

private:
    IToolbarDoubleActionButtonInfo m_toolInfo;
};

} // namespace quillo
