/*
 * Builds the pane and runs its lower half, where five fields, their steppers and an angle slider
 * edit the texture placement of the selected slots. Typed text is parsed first and may be refused
 * with an alert, while steppers and the slider go straight to the overload that takes a float.
 * That overload checks the range, copies the outline's selection into the collector and lets the
 * collector write the value. Afterwards the controls are filled from the collector again, so they
 * show what is stored and not what was entered.
 */
#include "UI/Qt/Materials/IMaterialController.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXAlertPresenter.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Materials/IMaterialOutlineModel.h"
#include "UI/Qt/Materials/IMaterialOutlineView.h"
#include "UI/Qt/Window/ISplitView.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The index in this array is shared by m_fields, m_steppers, the names and titles in the
// constructor and the values in updateTextureTransformControls, so a key moved here has to move in
// all of them. The angle must stay last, since index 4 is handled apart from the four lengths.
constexpr EPropertyKey kKeys[5] = {IMaterialController::kTileWidth, IMaterialController::kTileHeight,
                                   IMaterialController::kOffsetX, IMaterialController::kOffsetY,
                                   IMaterialController::kAngle};

// Callers test for -1 before they index an array with the result. For example kOffsetX, key 89,
// gives 2, while 87 is no key of this pane and gives -1.
int slotOfKey(EPropertyKey key) {
    for (int i = 0; i < 5; ++i)
        if (kKeys[i] == key)
            return i;
    return -1;
}

// True for whatever is not the angle, so it chooses a unit but does not check that the key is one
// of the five.
bool isLengthKey(EPropertyKey key) { return key != IMaterialController::kAngle; }

} // namespace

IMaterialController::IMaterialController(QWidget* parent) : IInspectorSubview(parent) {
    setObjectName("InspectorMaterial");
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_splitView = new ISplitView(this);
    m_splitView->setObjectName("materialSplitView");
    // Outline above, controls below.
    m_splitView->setVertical(false);
    auto* top = new QWidget(m_splitView);
    auto* bottom = new QWidget(m_splitView);
    // The outline has to go in first: splitViewResizeSubviewsWithOldSize takes the front subview
    // as the one that keeps its height.
    m_splitView->addSubview(top);
    m_splitView->addSubview(bottom);
    m_splitView->setDelegate(this);
    page->addWidget(m_splitView);
    buildOutline(top);
    // The holder needs its layout before buildPicker runs, because that appends its row to
    // holder->layout().
    auto* layout = new QVBoxLayout(bottom);
    buildPicker(bottom);
    m_textureTransformBox = new QWidget(bottom);
    m_textureTransformBox->setObjectName("textureTransformBox");
    auto* grid = new QGridLayout(m_textureTransformBox);
    static const char* const kNames[5] = {"textureWidth", "textureHeight", "textureOffsetX", "textureOffsetY",
                                          "textureAngle"};
    static const char* const kTitles[5] = {"Width:", "Height:", "Offset X:", "Offset Y:", "Angle:"};
    for (int i = 0; i < 5; ++i) {
        const EPropertyKey key = kKeys[i];
        m_fields[i] = new QLineEdit(m_textureTransformBox);
        m_fields[i]->setObjectName(kNames[i]);
        m_steppers[i] = new IStepper(m_textureTransformBox);
        m_steppers[i]->setObjectName(QString(kNames[i]) + "Stepper");
        float minimum = 0, maximum = 0;
        rangeOfKey(key, minimum, maximum);
        m_steppers[i]->setRange(minimum, maximum);
        // Steps are in native units: one degree, or 0.01 metres for a length.
        m_steppers[i]->setIncrement(key == kAngle ? 1.0 : 0.01);
        grid->addWidget(new QLabel(tr(kTitles[i]), m_textureTransformBox), i, 0);
        grid->addWidget(m_fields[i], i, 1);
        grid->addWidget(m_steppers[i], i, 2);
        // The lambdas below hold the key and the field by value, since they run long after the
        // loop has ended.
        QLineEdit* field = m_fields[i];
        bindTextField(field, [this, key, field] { setTextureTransformProperty(key, field); });
        m_steppers[i]->setAction([this, key](IStepper* stepper) { setTextureTransformProperty(key, float(stepper->value())); });
    }
    m_aspectRatioButton = new QCheckBox(tr("Keep ratio"), m_textureTransformBox);
    m_aspectRatioButton->setObjectName("aspectRatioButton");
    m_aspectRatioButton->setChecked(true);
    // Spans rows 0 and 1, the width and the height that it ties together.
    grid->addWidget(m_aspectRatioButton, 0, 3, 2, 1);
    m_textureAngleSlider = new QSlider(Qt::Horizontal, m_textureTransformBox);
    m_textureAngleSlider->setObjectName("textureAngleSlider");
    // The range is symmetric, so a negated slider position is still an angle that rangeOfKey
    // accepts: a release at 30 sets -30.
    m_textureAngleSlider->setRange(-180, 180);
    // The slider shows the angle negated, turning the way the texture turns on screen.
    connect(m_textureAngleSlider, &QSlider::sliderReleased, this,
            [this] { setTextureTransformProperty(kAngle, -float(m_textureAngleSlider->value())); });
    grid->addWidget(m_textureAngleSlider, 5, 1, 1, 3);
    layout->addWidget(m_textureTransformBox);
    layout->addStretch();
    m_textureTransformBox->hide();
    // Either view can start or end material picking, so a tool change in both refreshes the picker
    // button.
    CXEventCenter::addObserver(this, [this] { updateMaterialPickingControls(); }, "Tool 2D Changed");
    CXEventCenter::addObserver(this, [this] { updateMaterialPickingControls(); }, "Tool 3D Changed");
    CXEventCenter::addUserInfoObserver(
        this,
        [this](const CXEventCenter::UserInfo& info) {
            // A post without an id is passed on as an empty string, which materialPreviewGenerated
            // keeps from matching an empty divider.
            const auto found = info.find("MaterialId");
            materialPreviewGenerated(found == info.end() ? std::string() : found->second);
        },
        "Material Preview Generated");
    CXEventCenter::addObserver(this, [this] { updateMaterialsTableByInfo(); }, "Material Preview Changed");
}

// The observers capture this and go first. The split view is a child widget that QWidget deletes
// only after this body, when the delegate part of the object is already gone, so it must not keep
// the pointer.
IMaterialController::~IMaterialController() {
    destroy();
    if (m_splitView)
        m_splitView->setDelegate(nullptr);
}

void IMaterialController::destroy() { CXEventCenter::removeObserver(this); }

// The steppers, the check of typed text, the check before writing and the alert's wording all take
// their limits from here, so they cannot drift apart. Tile sides stay above zero, while offsets
// may be negative.
void IMaterialController::rangeOfKey(EPropertyKey key, float& minimum, float& maximum) {
    if (key == kAngle) {
        minimum = -180.0f;
        maximum = 180.0f;
    } else if (key == kTileWidth || key == kTileHeight) {
        minimum = 0.01f;
        maximum = 100.0f;
    } else {
        minimum = -100.0f;
        maximum = 100.0f;
    }
}

// Sorts fields by the kind of value: 4 for the angle, 2 for the offsets, 1 for the tile sides. Any
// other widget, steppers and slider included, gives 0.
int IMaterialController::controlSemantic(const QWidget* control) const {
    for (int i = 0; i < 5; ++i)
        if (control == m_fields[i])
            return kKeys[i] == kAngle ? 4 : (kKeys[i] == kOffsetX || kKeys[i] == kOffsetY) ? 2 : 1;
    return 0;
}

// Null for a key outside kKeys; stepperOfKey answers the same way.
QLineEdit* IMaterialController::fieldOfKey(EPropertyKey key) const {
    const int slot = slotOfKey(key);
    return slot < 0 ? nullptr : m_fields[slot];
}

IStepper* IMaterialController::stepperOfKey(EPropertyKey key) const {
    const int slot = slotOfKey(key);
    return slot < 0 ? nullptr : m_steppers[slot];
}

// Looked up on each call and not kept, so that it follows the project inspected at the moment.
// Null without a project or its UI controller, which callers have to test.
CMaterialSelectionCollector* IMaterialController::collector() const {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    return controller ? &controller->getInspectorCollector<CMaterialSelectionCollector>() : nullptr;
}

void IMaterialController::updateControls() {
    {
        // Previews and material names are read from the engine's materials.
        CXOgreLockGuard lock;
        updateMaterialsTableByInfo();
    }
    // The guard's block has ended, so the controls below are refreshed without holding the engine
    // lock.
    m_productMaterialsTable->setEnabled(inspectingProject() != nullptr);
    updateTextureTransformControls();
    updateMaterialPickingControls();
}

void IMaterialController::updateTextureTransformControls() {
    CProject* project = inspectingProject();
    CMaterialSelectionCollector* collected = collector();
    if (!project || !collected)
        return;
    // The flag's value counts only when it is single and true; a flag that is not single leaves
    // the controls editable.
    const CTextureTransformMultiValue transform = collected->getSelectionTextureTransform();
    // Every selected slot of a locked product: the values show but cannot change.
    const bool locked = transform.m_flag.isSingle() && transform.m_flag.getValue();
    const CMultiValue<float>* values[5] = {&transform.m_sizeU, &transform.m_sizeV, &transform.m_offsetU,
                                          &transform.m_offsetV, &transform.m_rotation};
    // The four lengths go through the project, whereas the angle needs none and also moves the
    // slider.
    for (int i = 0; i < 4; ++i)
        UIUtils::updateSizeControl(m_fields[i], m_steppers[i], CControlValue<float>{*values[i], locked}, project);
    UIUtils::updateAngleControl(m_fields[4], m_steppers[4], m_textureAngleSlider,
                                CControlValue<float>{*values[4], locked});
    m_textureTransformBox->setVisible(!transform.m_flag.isEmpty());
}

bool IMaterialController::setTextureTransformProperty(EPropertyKey key, QLineEdit* field) {
    CProject* project = inspectingProject();
    if (!project || !field || slotOfKey(key) < 0)
        return false;
    const QString text = field->text().trimmed();
    // Clearing a field is no entry: nothing parses from it, so nothing may be written.
    if (text.isEmpty())
        return false;
    double value = 0.0;
    // Lengths are read in the project's default unit and come out in native units, the ones
    // rangeOfKey uses, so the limits compare directly. A width typed as 0 is below 0.01 in any
    // unit and is refused.
    const EMetric metric = isLengthKey(key) ? project->getDefaultMetricIndex() : DEGREES;
    float minimum = 0, maximum = 0;
    rangeOfKey(key, minimum, maximum);
    // The finite check is needed because NaN compares false with both limits and would pass as in
    // range.
    const bool parsed = CMetrics::metricStrToNativeUnits(text.toStdString(), metric, &value) && std::isfinite(value);
    if (!parsed || value < double(minimum) || value > double(maximum)) {
        refuseEntry(key);
        return false;
    }
    return setTextureTransformProperty(key, float(value));
}

bool IMaterialController::setTextureTransformProperty(EPropertyKey key, float value) {
    CProject* project = inspectingProject();
    CMaterialSelectionCollector* collected = collector();
    float minimum = 0, maximum = 0;
    rangeOfKey(key, minimum, maximum);
    // No alert here: a stepper or slider value that fails just returns false, and only typed
    // entries are reported.
    if (!project || !collected || !std::isfinite(value) || value < minimum || value > maximum)
        return false;
    // The rows shown selected are the ones the value is for.
    if (m_model->rowCount() > 0)
        saveSelectionFromOutlineView();
    // An outline without rows has skipped the copy above, so the collector's earlier selection
    // still counts.
    if (collected->m_selectedItems.empty())
        return false;
    bool beep = false;
    const bool changed = collected->setSelectionTextureTransformProperty(project, key, value,
                                                                    m_aspectRatioButton->isChecked(), &beep);
    // The beep and the change are independent: with several slots selected, one can take the value
    // while another keeps its tile.
    if (beep) {
        ++m_beeps;
        QApplication::beep();
    }
    if (changed)
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
    // Runs even when nothing changed, so that a stepper or slider goes back to the stored value.
    updateTextureTransformControls();
    return changed;
}

void IMaterialController::refuseEntry(EPropertyKey key) {
    CProject* project = inspectingProject();
    float minimum = 0, maximum = 0;
    rangeOfKey(key, minimum, maximum);
    // These texts serve the angle, and also a length when there is no project to format it.
    QString low = "-180", high = "180";
    if (isLengthKey(key) && project) {
        const EMetric metric = project->getDefaultMetricIndex();
        low = QString::fromStdString(
            CMetrics::toMetricStr(double(minimum), metric, project->getFormattingPrecision(), WITH_UNIT));
        high = QString::fromStdString(
            CMetrics::toMetricStr(double(maximum), metric, project->getFormattingPrecision(), WITH_UNIT));
    }
    m_lastRefusedEntry = QString::fromStdString(CXLocalizedString("The value should be between %@ and %@"));
    // Each call fills the first marker still left, so the low limit must go in before the high
    // one. The angle's text ends in "between -180 and 180".
    m_lastRefusedEntry.replace(m_lastRefusedEntry.indexOf("%@"), 2, low);
    m_lastRefusedEntry.replace(m_lastRefusedEntry.indexOf("%@"), 2, high);
    // Puts the stored values back in place of the refused text before the alert opens.
    updateTextureTransformControls();
    // After the event that refused the value, so that the field's own end of editing has run.
    QPointer<IMaterialController> self(this);
    // A copy, since another refusal could overwrite the member before the timer fires.
    const QString informative = m_lastRefusedEntry;
    QTimer::singleShot(0, this, [self, informative] {
        if (!self)
            return;
        const std::string title = CXLocalizedString("Incorrect value");
        // An installed presenter takes the alert; IAlert runs only when there is none.
        if (CXAlertPresenter* presenter = CXAlertPresenter::installed()) {
            CXAlertDialog alert(title, informative.toStdString());
            alert.m_defaultButtonTitle = CXLocalizedString("OK");
            presenter->showAlert(alert, alert.buttons(), self->window());
        } else {
            IAlert::run(self->window(), {title, informative.toStdString(), {}, true});
        }
    });
}

} // namespace quillo
