#pragma once

#include "UI/Qt/Controls/IMenuRepresentable.h"

#include <QToolButton>

class QPainter;

namespace quillo {

class IMainWindow;

// The view of a toolbar item, 47 x 27 points, that draws itself: the image alone, centred at its
// own size, on a marked background while on or mixed, at half opacity while disabled, and (mixed,
// for buttons that ask for it) a badge over the image's top right corner. It knows the view kind
// it belongs to: 0 common, 3 the 3D view, 4 the plan, 7 the elevation.
class IToolbarButtonBase : public QToolButton, public IMenuRepresentable {
public:
    static constexpr int kWidth = 47;
    static constexpr int kHeight = 27;
    static constexpr int kContextCommon = 0;
    static constexpr int kContext3D = 3;
    static constexpr int kContextPlan = 4;
    static constexpr int kContextElevation = 7;
    // The states of the platform's buttons: on means the staying variant of a tool, mixed its
    // one-use variant.
    static constexpr int kOff = 0;
    static constexpr int kOn = 1;
    static constexpr int kMixed = -1;

    explicit IToolbarButtonBase(IMainWindow* controller, QWidget* parent = nullptr);

    IMainWindow* controller() const { return m_controller; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int buttonContext() const { return m_context; }
    void setButtonContext(int context) { m_context = context; }

    int state() const { return m_state; }
    void setState(int state);
    // Shows the state: on and mixed by the marked background, off without; other values change
    // nothing.
    void drawButtonState(int state);
    int shownState() const { return m_shownState; }
    bool isActive() const { return m_state != kOff; }
    bool isOneUse() const { return m_state == kMixed; }

    void setImageName(const std::string& name);
    const std::string& imageName() const { return m_imageName; }

    // Nothing in the base.
    virtual void activateToolByTag(int tag, bool doubleAction, bool forcedChange);
    // No badge in the base.
    virtual bool drawBadgeImage() const { return false; }
    QAction* menuRepresentationItem(QObject* parent) const override;

    // Draws `image` centred in `frame` at its own size (origin rounded down), and, when `badge`
    // is not empty, the badge with its left edge at the image's right edge less half its width
    // and one point below the frame's top; all at full opacity when enabled, else half.
    static void drawImage(QPainter& painter, const QRect& frame, const QPixmap& image, const QPixmap& badge,
                          bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The marked background of the on and mixed states.
    static void drawMarkedBackground(QPainter& painter, const QRect& frame, const QPalette& palette);

private:
    IMainWindow* m_controller;
    std::string m_imageName;
    int m_tag = 0;
    int m_context = kContextCommon;
    int m_state = kOff;
    int m_shownState = kOff;
};

} // namespace quillo
