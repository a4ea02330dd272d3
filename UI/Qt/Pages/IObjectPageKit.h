#pragma once

#include "Core/Commands/Keys/EMultiIdentification.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Model/Products/CMultiValue.h"

#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace zelkcore {
class CProduct;
class CProject;
} // namespace zelkcore

namespace quillo {

class IInspectorSubview;
class IInspectorSubviewWithRotation;
class IInspectorSubviewWithRotationAndPitch;
class IStepper;

// What the Object tab's product pages share: the rule by which a collected lock disables a
// control, the tables of what each action sends (inspector group and property key), and the
// small builders of their rows, so that every page looks and behaves the same.
class IObjectPageKit {
public:
    IObjectPageKit() = delete;

    // --- The blocking rule ---
    // A collected flag blocks when nothing was collected or all of it is set.
    static bool blocks(const zelkcore::CMultiValue<bool>& flag) { return flag.lockDisables(); }
    static bool blocks(const zelkcore::CMultiValue<bool>& a, const zelkcore::CMultiValue<bool>& b) {
        return blocks(a) || blocks(b);
    }
    // The flip buttons: enabled while the lock is mixed or single and clear.
    static bool flipEnabled(const zelkcore::CMultiValue<bool>& lock) {
        return lock.isMixed() || (lock.isSingle() && !lock.getValue());
    }
    // A switch that was not collected or is off everywhere.
    static bool switchedOff(const zelkcore::CMultiValue<bool>& flag) {
        return flag.isEmpty() || (flag.isSingle() && !flag.getValue());
    }
    // The furniture collector's marker: 1 for furniture and blocks, 0 for groups.
    static bool hasResizable(const zelkcore::CMultiValue<int>& marker) {
        return marker.isMixed() || (marker.isSingle() && marker.getValue() == 1);
    }
    template <class T> static zelkcore::CControlValue<T> value(const zelkcore::CMultiValue<T>& v, bool disabled) {
        return {v, disabled};
    }

    // --- The selection ---
    // The one selected product of the project, null for none or several.
    static zelkcore::CProduct* onlySelectedProduct(zelkcore::CProject* project);

    // --- Action tables ---
    // One action of a page: what it sends. The size and dimension locks send `setValue` when set
    // and `clearedValue` when cleared; the other flags send their state.
    struct Action {
        const char* name;
        zelkcore::EMultiIdentification group;
        zelkcore::EPropertyKey key;
        int setValue = 1;
        int clearedValue = 0;
    };
    using Table = std::vector<Action>;
    static const Table& openingActions();
    static const Table& columnActions();
    static const Table& furnitureActions();
    static const Table& slabActions();
    static const Table& slabOpeningActions();
    static const Table& panelActions();
    static const Table& roofActions();
    static const Table& buildingBlockActions();
    // The action of that name; a page asking for one its table lacks is a programming fault.
    static const Action& action(const Table& table, const char* name);
    // A glue side's key: the side's tag 0 to 5 (top, bottom, left, right, front, back) plus one
    // above bit 16; the switch itself has index 0.
    static zelkcore::EPropertyKey glueKey(int tag) { return zelkcore::makePropertyKey(82, unsigned(tag + 1)); }

    // --- Sending ---
    // A check box's state as 1 or 0 (a mixed box counts as set, as a click leaves it).
    static int state(const QCheckBox* box);
    // Sends the action with an integer, a float, or a field's or stepper's length in metres.
    static bool sendInt(IInspectorSubview* page, const Action& action, int value);
    static bool sendFloat(IInspectorSubview* page, const Action& action, float value);
    static bool sendText(IInspectorSubview* page, const Action& action, const std::string& text);
    static bool sendLength(IInspectorSubview* page, const Action& action, QWidget* sender);
    // A lock check box: the set or cleared value of the action.
    static bool sendLock(IInspectorSubview* page, const Action& action, const QCheckBox* box);

    // --- Building rows ---
    static QLineEdit* field(const char* name);
    static QCheckBox* checkBox(const char* name, const QString& title);
    // A lock toggle drawn with the lock images.
    static QCheckBox* lockBox(const char* name, const QString& toolTip);
    static QPushButton* button(const char* name, const QString& title);
    static QSlider* slider(const char* name, int minimum, int maximum);
    // The grid that holds a page's rows.
    static QGridLayout* pageGrid();
    // A label, a field and its stepper in one grid row; `extra` (a lock) after them.
    static void addSizeRow(QGridLayout* grid, int row, const QString& label, QLineEdit* field, IStepper* stepper,
                           QWidget* extra = nullptr);
    // A length field with its stepper: Return or leaving the field, and each step, run `apply`.
    static void bindLength(IInspectorSubview* page, QLineEdit* field, IStepper* stepper,
                           const std::function<void(QWidget*)>& apply);
    // A slider's value is sent once it is let go, or at once for a step by keyboard or a click on
    // its groove.
    static void bindSlider(QWidget* page, QSlider* slider, const std::function<void()>& apply);
    // The three flip buttons in a row ("…FlipX", "…FlipY", "…FlipSides"); a click runs `flip`
    // with 0, 1 or 2.
    static QLayout* flipButtons(QWidget* page, const char* prefix, std::array<QPushButton*, 3>& buttons,
                                const std::function<void(int)>& flip);
    // The stepper's range from the page's limits for the field.
    static void limitStepper(const IInspectorSubview* page, QLineEdit* field, IStepper* stepper);
    // Shows the named picture in an illustration, which keeps the name in its "quilloPicture"
    // property.
    static void showPicture(QLabel* illustration, const char* name);
    // A dimension label over an illustration.
    static QLabel* pictureLabel(QWidget* illustration, const char* name, const QString& text);
    static void placeLabel(QLabel* label, QPoint origin, bool shown = true);
    // The rotation field, stepper and dial of a page in one grid row (the pitch's slider in the
    // row below it), given to the page's base and bound to its rotate (or pitch) action.
    static void addRotationRow(IInspectorSubviewWithRotation* page, QGridLayout* grid, int row, const char* name);
    static void addPitchRow(IInspectorSubviewWithRotationAndPitch* page, QGridLayout* grid, int row, const char* name);
    // The glue switch and the six side boxes (tagged 0 to 5 in their "quilloTag" property), laid
    // out in a grid row by row; `changed` runs with the box clicked.
    static QWidget* glueBoxes(const char* name, QCheckBox*& enabled, std::array<QCheckBox*, 6>& sides,
                              const std::function<void(QCheckBox*)>& changed);
    // The level-of-detail slider: 0 to 1 in hundredths.
    static constexpr int kDetailSteps = 100;
    static float sliderFraction(const QSlider* slider);

    static QString tr(const char* text);
};

} // namespace quillo
