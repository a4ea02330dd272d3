#pragma once

#include "Core/Model/Products/CMultiValue.h"
#include "Core/Model/Units/EMetric.h"

#include <QPixmap>

#include <string>

class QAbstractButton;
class QColor;
class QImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace zelkcore {
class CProject;
}

namespace quillo {

class IColorWell;
class ICustomSegmentedControl;
class IStepper;

// Puts a gathered property into its control, the same way for every pane: enabled when the
// selection has the property and may change it, the value when the selection agrees on it, an
// empty field or a mixed state when it does not. Steppers only work on one exact value.
class UIUtils {
public:
    UIUtils() = delete;

    // The application's image of that name ("LockOn"), loaded once; null when there is none.
    static QPixmap namedPixmap(const std::string& name);
    // Every opaque pixel of the image in that colour, its coverage kept.
    static QImage tintedImage(const QImage& image, const QColor& colour);

    static void updateSizeControl(QLineEdit* field, IStepper* stepper, const zelkcore::CControlValue<float>& value,
                                  zelkcore::EMetric metric, zelkcore::EMetricPrecision precision);
    // In the project's unit system and precision; metres without a project.
    static void updateSizeControl(QLineEdit* field, IStepper* stepper, const zelkcore::CControlValue<float>& value,
                                  const zelkcore::CProject* project);
    // A slider holds `scale` steps for one unit of the value.
    static void updateSliderControl(QLineEdit* field, IStepper* stepper, QSlider* slider,
                                    const zelkcore::CControlValue<float>& value, zelkcore::EMetric metric,
                                    zelkcore::EMetricPrecision precision, double scale = 1.0);
    static void updateSliderControl(QSlider* slider, const zelkcore::CControlValue<float>& value, double scale = 1.0);
    // Degrees; the slider runs the other way.
    static void updateAngleControl(QLineEdit* field, IStepper* stepper, QSlider* slider,
                                   const zelkcore::CControlValue<float>& value);
    static void updateCheckControl(QCheckBox* box, const zelkcore::CControlValue<bool>& value);
    // A glue toggle of one side of a box: its "quilloTag" property 0 to 5 names the side.
    static void updateGlueControl(QCheckBox* box, const zelkcore::CControlValue<bool>& value);
    static void updateLockControl(QCheckBox* box, const zelkcore::CControlValue<bool>& value);
    // Items are found by their text, or by the tag in their user data.
    static void updatePopUpControl(QComboBox* popup, const zelkcore::CControlValue<std::string>& value);
    static void updatePopUpControl(QComboBox* popup, const zelkcore::CControlValue<int>& value);
    // Hidden rows are skipped; no visible match keeps the current row.
    static void updatePopUpControlNotHidden(QComboBox* popup, const zelkcore::CControlValue<int>& value);
    // A mixed value shows the hidden "several" row of tag -2.
    static void updateMouldingPopUpControl(QComboBox* popup, const zelkcore::CControlValue<int>& value);
    static void updateSegmentedControl(ICustomSegmentedControl* control, const zelkcore::CControlValue<int>& value);
    static void updateSegmentOfSegmentedControl(ICustomSegmentedControl* control, int segment,
                                                const zelkcore::CControlValue<bool>& value);
    static void updateImageControl(QLabel* view, const char* name);
    static void updateStringControl(QLineEdit* field, const zelkcore::CControlValue<std::string>& value);
    // The value read as RTF. A one-line field shows characters only, so both forms show the text;
    // `plain` also drops the first attachment's placeholder character.
    static void updateRtfStringControl(QLineEdit* field, const zelkcore::CControlValue<std::string>& value,
                                       bool plain);
    static void updateColorControl(IColorWell* well, const zelkcore::CControlValue<zelkcore::CXColor>& value);

    // Rows of a pop-up that the user is not offered.
    static void setPopUpItemHidden(QComboBox* popup, int row, bool hidden);
    static bool isPopUpItemHidden(const QComboBox* popup, int row);
    // The row whose tag is `tag`, -1 for none.
    static int popUpRowWithTag(const QComboBox* popup, int tag);
};

} // namespace quillo
