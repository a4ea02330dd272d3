/*
 * Brings panel controls in line with model values, each of which carries a state, a value and a
 * disabled flag. The update methods share helpers: editable and exact choose whether a control is
 * enabled, sliderPosition turns a value into a slider place, and several setters skip work when
 * the control already shows the result. A value with no single answer shows as empty text, no row,
 * no segment or a partial check. Icons come from namedPixmap, which keeps loaded images for the
 * life of the program.
 */
#include "UI/Qt/Controls/UIUtils.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Controls/IStepper.h"

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QComboBox>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSlider>
#include <QVariant>

#include <cmath>
#include <map>

namespace quillo {

using namespace zelkcore;

namespace {

// A toggle's image by name, set again only when the name changes: a new icon lays the button
// out anew.
void setIconNamed(QAbstractButton* button, const std::string& name) {
    const QString key = QString::fromStdString(name);
    if (button->property("quilloImage").toString() == key)
        return;
    // A name without an image leaves both icon and property as they were, so the next call tries
    // again.
    const QPixmap image = UIUtils::namedPixmap(name);
    if (image.isNull())
        return;
    button->setIcon(QIcon(image));
    button->setProperty("quilloImage", key);
}

bool editable(int state, bool disabled) { return state != 0 && !disabled; }
// Stricter than editable, for steppers: a step needs one definite value to start from.
bool exact(int state, bool disabled) { return state == 1 && !disabled; }

// Gives value x scale x sign, limited to the slider's range and rounded: 0.256 at scale 100 on 0
// to 100 gives 26. Without a usable value the knob goes to the middle, 50 there.
int sliderPosition(QSlider* slider, const CControlValue<float>& value, double scale, double sign) {
    if (value.value.isSingle() || value.value.isMixed()) {
        const double v = double(value.value.getValue()) * scale * sign;
        // The limit is applied before the conversion, so a huge value cannot overflow int; NaN and
        // infinity fall through to the middle.
        if (std::isfinite(v))
            return int(std::lround(std::clamp(v, double(slider->minimum()), double(slider->maximum()))));
    }
    return (slider->minimum() + slider->maximum()) / 2;
}

QString format(float value, EMetric metric, EMetricPrecision precision, EMetricFlags flags) {
    return QString::fromStdString(CMetrics::toMetricStr(double(value), metric, precision, flags));
}

// A field's text, left alone when it already shows it.
void setText(QLineEdit* field, const QString& text) {
    // QLineEdit::setText clears the modified flag, so a field the user edited is set again even
    // when its text matches.
    if (field->text() != text || field->isModified())
        field->setText(text);
}

// A pop-up's row, left alone when it already shows it: setting even the same row repaints it.
void setCurrentRow(QComboBox* popup, int row) {
    if (popup->currentIndex() != row)
        popup->setCurrentIndex(row);
}

// Left alone when it already shows the state: setting even the same state repaints the box, and
// the panes refresh their boxes on every selection change.
void setCheckState(QCheckBox* box, const CMultiValue<bool>& value) {
    const Qt::CheckState state =
        value.isSingle() ? (value.getValue() ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked;
    if (box->checkState() == state && box->isTristate() == !value.isSingle())
        return;
    // A single value takes the third state away, so a click only turns the box on or off.
    box->setTristate(!value.isSingle());
    box->setCheckState(state);
}

} // namespace

QImage UIUtils::tintedImage(const QImage& image, const QColor& colour) {
    if (image.isNull())
        return QImage();
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(image.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, image);
    // Every opaque pixel takes the colour and keeps its coverage.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The size is in pixels while the painter counts in points, so at ratio 2 the rectangle
    // reaches past the image and is cut off there. A partly transparent colour mixes with the
    // picture's own.
    painter.fillRect(QRect(QPoint(0, 0), image.size()), colour);
    painter.end();
    return tinted;
}

// The cache has no lock and QPixmap belongs to the GUI thread, so call this only there.
QPixmap UIUtils::namedPixmap(const std::string& name) {
    static std::map<std::string, QPixmap> cache;
    if (name.empty())
        return QPixmap();
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    QPixmap image;
    const std::string path = CResourceLocator::getImagePath(name + ".png", true);
    if (!path.empty() && image.load(QString::fromStdString(path))) {
        // The artwork is drawn at twice its size in points.
        image.setDevicePixelRatio(2.0);
        // Only loaded images are kept; a missing one is looked up again at each call. Copies from
        // the cache share their data and cacheKey.
        cache.emplace(name, image);
    }
    return image;
}

// In a state other than 0 and 1 the field is enabled but empty, and the stepper is off.
void UIUtils::updateSizeControl(QLineEdit* field, IStepper* stepper, const CControlValue<float>& value, EMetric metric,
                                EMetricPrecision precision) {
    const int state = value.value.getState();
    if (field) {
        field->setEnabled(editable(state, value.disabled));
        setText(field, state == 1 ? format(value.value.getValue(), metric, precision, NO_METRIC_FLAGS) : QString());
    }
    if (stepper) {
        stepper->setEnabled(exact(state, value.disabled));
        if (state == 1) {
            stepper->setIncrement(CMetrics::getEffectiveBaseIncrement(metric, precision, false));
            // IStepper limits this to its own range, 0 to 100 unless setRange changed it, and does
            // not call its action, so a refresh does not come back as an edit.
            stepper->setValue(double(value.value.getValue()));
        }
    }
}

void UIUtils::updateSizeControl(QLineEdit* field, IStepper* stepper, const CControlValue<float>& value,
                                const CProject* project) {
    updateSizeControl(field, stepper, value, project ? project->getDefaultMetricIndex() : METERS,
                      project ? project->getFormattingPrecision() : DEFAULT_PRECISION);
}

// Unlike in the size controls, the text carries its unit and the stepper keeps the increment it
// already has.
void UIUtils::updateSliderControl(QLineEdit* field, IStepper* stepper, QSlider* slider,
                                  const CControlValue<float>& value, EMetric metric, EMetricPrecision precision,
                                  double scale) {
    const int state = value.value.getState();
    if (slider) {
        slider->setEnabled(editable(state, value.disabled));
        // QSlider emits valueChanged when this moves it and no signals are blocked here, so
        // listeners hear a refresh as well as a drag.
        slider->setValue(sliderPosition(slider, value, scale, 1.0));
    }
    if (field) {
        field->setEnabled(editable(state, value.disabled));
        field->setText(state == 1 ? format(value.value.getValue(), metric, precision, WITH_UNIT) : QString());
    }
    if (stepper) {
        stepper->setEnabled(exact(state, value.disabled));
        if (state == 1)
            stepper->setValue(double(value.value.getValue()));
    }
}

void UIUtils::updateSliderControl(QSlider* slider, const CControlValue<float>& value, double scale) {
    if (!slider)
        return;
    slider->setEnabled(editable(value.value.getState(), value.disabled));
    slider->setValue(sliderPosition(slider, value, scale, 1.0));
}

void UIUtils::updateAngleControl(QLineEdit* field, IStepper* stepper, QSlider* slider,
                                 const CControlValue<float>& value) {
    const int state = value.value.getState();
    if (slider) {
        slider->setEnabled(editable(state, value.disabled));
        // A state 1 angle goes to the slider with its sign turned: 30 degrees puts it at -30 on a
        // range of -180 to 180, while field and stepper keep 30.
        slider->setValue(state == 1 ? sliderPosition(slider, value, 1.0, -1.0) : sliderPosition(slider, value, 1.0, 1.0));
    }
    if (field) {
        field->setEnabled(editable(state, value.disabled));
        field->setText(state == 1 ? format(value.value.getValue(), DEGREES, DEFAULT_PRECISION, WITH_UNIT) : QString());
    }
    if (stepper) {
        stepper->setEnabled(exact(state, value.disabled));
        if (state == 1)
            stepper->setValue(double(value.value.getValue()));
    }
}

void UIUtils::updateCheckControl(QCheckBox* box, const CControlValue<bool>& value) {
    if (!box)
        return;
    box->setEnabled(editable(value.value.getState(), value.disabled));
    setCheckState(box, value.value);
}

// Swaps the picture only when the check state changes, so the box must start with a picture that
// fits its starting state.
void UIUtils::updateGlueControl(QCheckBox* box, const CControlValue<bool>& value) {
    if (!box)
        return;
    const Qt::CheckState before = box->checkState();
    updateCheckControl(box, value);
    const Qt::CheckState after = box->checkState();
    if (after == before)
        return;
    static const char* const kSides[] = {"box_glue_top",  "box_glue_bottom", "box_glue_left",
                                         "box_glue_right", "box_glue_front", "box_glue_back"};
    // A box without the property reads as 0, the top side; the tag indexes kSides, hence the range
    // check.
    const int tag = box->property("quilloTag").toInt();
    if (tag < 0 || tag > 5)
        return;
    // Tag 2 gives box_glue_left when checked, box_glue_left_grey when partly checked and
    // box_glue_left_off when unchecked.
    std::string name = kSides[tag];
    if (after == Qt::PartiallyChecked)
        name += "_grey";
    else if (after == Qt::Unchecked)
        name += "_off";
    setIconNamed(box, name);
}

void UIUtils::updateLockControl(QCheckBox* box, const CControlValue<bool>& value) {
    if (!box)
        return;
    updateCheckControl(box, value);
    const char* name = box->checkState() == Qt::PartiallyChecked ? "LockMixed"
                       : box->checkState() == Qt::Checked        ? "LockOn"
                                                                 : "LockOff";
    setIconNamed(box, name);
}

void UIUtils::updatePopUpControl(QComboBox* popup, const CControlValue<std::string>& value) {
    if (!popup)
        return;
    popup->setEnabled(editable(value.value.getState(), value.disabled));
    // findText gives -1 for a text not in the list, and row -1 shows no choice.
    setCurrentRow(popup, value.value.isSingle() ? popup->findText(QString::fromStdString(value.value.getValue())) : -1);
}

void UIUtils::updatePopUpControl(QComboBox* popup, const CControlValue<int>& value) {
    if (!popup)
        return;
    popup->setEnabled(editable(value.value.getState(), value.disabled));
    setCurrentRow(popup, value.value.isSingle() ? popUpRowWithTag(popup, value.value.getValue()) : -1);
}

void UIUtils::updatePopUpControlNotHidden(QComboBox* popup, const CControlValue<int>& value) {
    if (!popup)
        return;
    popup->setEnabled(editable(value.value.getState(), value.disabled));
    if (!value.value.isSingle()) {
        popup->setCurrentIndex(-1);
        return;
    }
    // A hidden row with the same tag is passed over; with no visible match the current row stays
    // as it was.
    for (int row = 0; row < popup->count(); ++row)
        if (!isPopUpItemHidden(popup, row) && popup->itemData(row).toInt() == value.value.getValue()) {
            popup->setCurrentIndex(row);
            return;
        }
}

void UIUtils::updateMouldingPopUpControl(QComboBox* popup, const CControlValue<int>& value) {
    if (!popup)
        return;
    popup->setEnabled(editable(value.value.getState(), value.disabled));
    if (value.value.isSingle()) {
        popup->setCurrentIndex(popUpRowWithTag(popup, value.value.getValue()));
        return;
    }
    // The row tagged -2 stands for a mixed value and is made visible before it is chosen. Without
    // such a row, or for a value neither single nor mixed, the pop-up shows no choice.
    const int several = value.value.isMixed() ? popUpRowWithTag(popup, -2) : -1;
    if (several >= 0)
        setPopUpItemHidden(popup, several, false);
    popup->setCurrentIndex(several);
}

void UIUtils::updateSegmentedControl(ICustomSegmentedControl* control, const CControlValue<int>& value) {
    if (!control)
        return;
    control->setEnabled(editable(value.value.getState(), value.disabled));
    if (value.value.isSingle())
        control->selectSegmentWithTag(value.value.getValue());
    else
        control->setSelectedSegment(-1);
}

// Each segment has its own flag here. An off flag clears the selection only if this segment holds
// it: with 0 on and 1 off, updating both in either order leaves 0 selected. With two flags on, the
// later call wins.
void UIUtils::updateSegmentOfSegmentedControl(ICustomSegmentedControl* control, int segment,
                                              const CControlValue<bool>& value) {
    if (!control)
        return;
    control->setSegmentEnabled(segment, editable(value.value.getState(), value.disabled));
    const bool on = value.value.isSingle() && value.value.getValue();
    if (on)
        control->setSelectedSegment(segment);
    else if (control->selectedSegment() == segment)
        control->setSelectedSegment(-1);
}

void UIUtils::updateImageControl(QLabel* view, const char* name) {
    if (!view || !name)
        return;
    const QPixmap image = namedPixmap(name);
    if (!image.isNull())
        view->setPixmap(image);
}

void UIUtils::updateStringControl(QLineEdit* field, const CControlValue<std::string>& value) {
    if (!field)
        return;
    field->setEnabled(editable(value.value.getState(), value.disabled));
    field->setText(value.value.isSingle() ? QString::fromStdString(value.value.getValue()) : QString());
}

void UIUtils::updateRtfStringControl(QLineEdit* field, const CControlValue<std::string>& value, bool plain) {
    if (!field)
        return;
    field->setEnabled(editable(value.value.getState(), value.disabled));
    QString text;
    CXAttributedString rtf;
    // If setRtfText refuses the value, the field ends up empty, as it does for a value that is not
    // single.
    if (value.value.isSingle() && rtf.setRtfText(value.value.getValue())) {
        text = QString::fromStdString(rtf.getUTF8string());
        if (plain) {
            // U+FFFC is the Unicode object replacement character, which marks an embedded object
            // in text; the plain form drops the first one.
            const qsizetype placeholder = text.indexOf(QChar(0xFFFC));
            if (placeholder >= 0)
                text.remove(placeholder, 1);
        }
    }
    setText(field, text);
}

void UIUtils::updateColorControl(IColorWell* well, const CControlValue<CXColor>& value) {
    if (!well)
        return;
    well->setEnabled(editable(value.value.getState(), value.disabled));
    if (value.value.isSingle()) {
        const CXColor& c = value.value.getValue();
        well->setColor(QColor::fromRgbF(std::clamp(c.getRed(), 0.0f, 1.0f), std::clamp(c.getGreen(), 0.0f, 1.0f),
                                        std::clamp(c.getBlue(), 0.0f, 1.0f), std::clamp(c.getAlpha(), 0.0f, 1.0f)));
    } else {
        well->setColor(Qt::transparent);
    }
}

void UIUtils::setPopUpItemHidden(QComboBox* popup, int row, bool hidden) {
    // Rows can be hidden only in a list view; with another view the call does nothing. A hidden
    // row stays in the model, so count() and row numbers do not change.
    if (auto* list = popup ? qobject_cast<QListView*>(popup->view()) : nullptr)
        list->setRowHidden(row, hidden);
}

bool UIUtils::isPopUpItemHidden(const QComboBox* popup, int row) {
    const auto* list = popup ? qobject_cast<const QListView*>(popup->view()) : nullptr;
    return list && list->isRowHidden(row);
}

// Hidden rows are found too, which updateMouldingPopUpControl relies on to reach its -2 row before
// showing it.
int UIUtils::popUpRowWithTag(const QComboBox* popup, int tag) {
    if (!popup)
        return -1;
    // toInt() gives 0 for missing data, so the validity check keeps rows without a tag from
    // matching tag 0.
    for (int row = 0; row < popup->count(); ++row)
        if (popup->itemData(row).isValid() && popup->itemData(row).toInt() == tag)
            return row;
    return -1;
}

} // namespace quillo
