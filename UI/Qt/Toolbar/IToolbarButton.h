#pragma once

#include "UI/Qt/Controls/IMenuRepresentable.h"

#include <QToolButton>

#include <functional>
#include <string>

namespace quillo {

class IMainWindow;

// A plain command button of the document window's toolbar, 47 x 27 points: a click runs the
// window's action of that name, as its menu item would. The switches (lighting, collisions,
// adjacent furniture) show their state.
class IToolbarButton : public QToolButton, public IMenuRepresentable {
public:
    IToolbarButton(const std::string& action, const char* image, const char* title, IMainWindow* controller);
    ~IToolbarButton() override;

    const std::string& action() const { return m_action; }
    // The picture shown now: a switch shows its second picture while on.
    const std::string& shownImageName() const;

    static IToolbarButton* createGroupButton(IMainWindow* window);
    static IToolbarButton* createUngroupButton(IMainWindow* window);
    static IToolbarButton* createPrintButton(IMainWindow* window);
    // Lighting: on while the render quality is not the ambient light alone.
    static IToolbarButton* create3DQualityButton(IMainWindow* window);
    static IToolbarButton* createConsiderCollisionsButton(IMainWindow* window);
    static IToolbarButton* createAddToPrintQueueButton(IMainWindow* window);
    static IToolbarButton* createShowEVProductsInSliceButton(IMainWindow* window);

    QAction* menuRepresentationItem(QObject* parent) const override;

private:
    // The switch follows the notification's "buttonState" of 0 or 1 (other values change nothing),
    // or the state read again without one; it shows `onImage` while on.
    void observeState(const char* notification, const char* onImage, std::function<bool()> state);

    std::string m_action;
    std::string m_imageName;
    std::string m_alternativeImageName;
    IMainWindow* m_controller;
    std::function<bool()> m_state;
    char m_observer = 0;
};

} // namespace quillo
