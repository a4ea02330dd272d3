/*
 * Carries text and values from a pane's controls into the inspected project and back. A bound
 * field's text is parsed, checked against the range of its semantic number, then handed to the
 * pane's action or refused with an alert. Setters go through the project's UIController, and their
 * result decides whether controls are re-read or the 3D view redrawn. Project, document and window
 * are found through the inspector controller, which is given only to a pane not hidden inside the
 * inspector. The last edited field and its starting text are shared state that tells a user's edit
 * from a refresh.
 */
#include "UI/Qt/Inspector/IInspectorSubview.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXAlertPresenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Controls/IClickLabel.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>

#include <OgreDataStream.h>
#include <OgreImage.h>

#include <cfloat>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// Only lengths depend on the project, and without one they fall back to metres. The return after
// the switch covers a value outside the listed units.
EMetric metricOf(IInspectorSubview::Unit unit, const CProject* project) {
    switch (unit) {
    case IInspectorSubview::Unit::ProjectLength:
        return project ? project->getDefaultMetricIndex() : METERS;
    case IInspectorSubview::Unit::Degrees:
        return DEGREES;
    case IInspectorSubview::Unit::Ratio:
        return RATIO;
    case IInspectorSubview::Unit::Percent:
        return PERCENT;
    case IInspectorSubview::Unit::Point:
        return POINT;
    }
    return METERS;
}

// The project's formatting precision applies to lengths alone; angles, ratios, percentages and
// points use the default, as does a length without a project.
EMetricPrecision precisionOf(IInspectorSubview::Unit unit, const CProject* project) {
    return unit == IInspectorSubview::Unit::ProjectLength && project ? project->getFormattingPrecision()
                                                                     : DEFAULT_PRECISION;
}

// Text a number can never be read from: control characters (a NUL among them) are refused
// before the parser sees the text, which would stop at them.
bool hasControlCharacters(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// Notes where editing of the field began, and lets Undo and Redo reach the window's Edit menu
// while the field has no typing of its own to take back: once a value is applied, Ctrl+Z undoes
// the edit of the model, not of the text.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void()> began) : QObject(parent), m_began(std::move(began)) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // The event is only noted here and still goes on to the field, so focus works as usual.
        if (event->type() == QEvent::FocusIn)
            m_began();
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* field = qobject_cast<QLineEdit*>(object);
            // A line edit that receives this event claims the undo and redo keys for itself.
            // Ignoring the event and filtering it out keeps the field from doing so, which leaves
            // the key free for the window's shortcut. While the field still has typing to undo or
            // redo, the event passes through and the text is changed instead.
            if (field && ((key->matches(QKeySequence::Undo) && !field->isUndoAvailable()) ||
                          (key->matches(QKeySequence::Redo) && !field->isRedoAvailable()))) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    std::function<void()> m_began;
};

} // namespace

// Semantic numbers run from 1 to 16 and pick a row by position, so the order of the rows must not
// change. Number 12 reads row 11, a ratio from 0 to 1. For a number outside the range the result
// is false and out stays untouched.
bool IInspectorSubview::semanticRange(int semantic, Semantic& out) {
    const float big = FLT_MAX;
    static const Semantic kTable[] = {
        {0.0095f, 100.0f, Unit::ProjectLength}, // 1 sizes
        {-100.0f, 100.0f, Unit::ProjectLength}, // 2 signed offsets
        {0.0f, 100.0f, Unit::ProjectLength},    // 3 non-negative heights
        {-big, big, Unit::Degrees},             // 4 free rotation
        {0.0095f, 1000.0f, Unit::ProjectLength}, // 5 long sizes
        {-1000.0f, 1000.0f, Unit::ProjectLength}, // 6 signed long offsets
        {0.0f, 1000.0f, Unit::ProjectLength},   // 7 non-negative long offsets
        {-100.0f, 100.0f, Unit::ProjectLength}, // 8 elevation in the storey (narrowed per product)
        {0.01f, 1.0f, Unit::ProjectLength},     // 9 moulding sizes
        {3.0f, 177.0f, Unit::Degrees},          // 10 dormer side angle
        {3.0f, 90.0f, Unit::Degrees},           // 11 roof segment angle
        {0.0f, 1.0f, Unit::Ratio},              // 12 ratio
        {0.0f, 100.0f, Unit::Percent},          // 13 percentage
        {1.0f, 1638.0f, Unit::Point},           // 14 text size
        {-big, big, Unit::Degrees},             // 15 camera angle
        {30.0f, 90.0f, Unit::Degrees},          // 16 field of view
    };
    if (semantic < 1 || semantic > 16)
        return false;
    out = kTable[semantic - 1];
    return true;
}

// The single-shot timer with interval 0 fires once control is back in the event loop. Several
// delayedUpdateControls calls within one event restart the same timer and so end in one refresh.
IInspectorSubview::IInspectorSubview(QWidget* parent) : QWidget(parent), m_updateTimer(new QTimer(this)) {
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(0);
    connect(m_updateTimer, &QTimer::timeout, this, [this] { refreshControls(); });
    setAutoFillBackground(false);
}

IInspectorSubview::~IInspectorSubview() = default;

void IInspectorSubview::prepare(IInspectorController*) { delayedUpdateControls(); }

// Answers null unless the pane lies inside the controller's view and is not hidden there. The
// other inspecting lookups build on this, so a pane on a hidden tab sees no project and its
// setters change nothing.
IInspectorController* IInspectorSubview::getInspectorController() const {
    if (!m_inspectorController || !m_inspectorController->view())
        return nullptr;
    QWidget* root = m_inspectorController->view();
    if (root != this && !root->isAncestorOf(this))
        return nullptr;
    // isVisibleTo disregards whether the root itself is on screen: a pane on the current tab still
    // gets its controller while the whole inspector is hidden.
    return isVisibleTo(root) || root == this ? m_inspectorController : nullptr;
}

IMainWindow* IInspectorSubview::inspectingMainWindow() const {
    const IInspectorController* controller = getInspectorController();
    return controller ? controller->getInspectorMainWindow() : nullptr;
}

MyDocument* IInspectorSubview::inspectingDocument() const {
    const IInspectorController* controller = getInspectorController();
    return controller ? controller->getInspectorDocument() : nullptr;
}

CProject* IInspectorSubview::inspectingProject() const {
    MyDocument* document = inspectingDocument();
    return document ? document->getProject() : nullptr;
}

bool IInspectorSubview::isInspectingWindowChangingNow() const {
    const IInspectorController* controller = getInspectorController();
    return controller && controller->isInspectingWindowChangingNow();
}

// A window with a sheet is never bound, so a missing document can mean that a sheet is open. This
// tells that case from having no document window at all, by looking for a window-modal dialog
// whose parent belongs to a main window.
bool IInspectorSubview::isMainWindowWithSheet() const {
    if (inspectingDocument())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->windowModality() == Qt::WindowModal && modal->parentWidget() &&
           dynamic_cast<IMainWindow*>(modal->parentWidget()->window());
}

namespace {

// One chooser serves all panes. It is empty until setImageChooser fills it, and setting an empty
// one brings the file dialog back.
IInspectorSubview::ImageChooser& imageChooser() {
    static IInspectorSubview::ImageChooser s_chooser;
    return s_chooser;
}

// The picture formats the image decoder reads, as a file dialog's filter.
QString imageFilter() {
    static const char* const kExtensions[] = {"png", "jpg", "jpeg", "jpe", "tif", "tiff", "gif", "bmp", "ico",
                                              "tga", "webp", "jp2", "j2k", "exr", "hdr", "psd"};
    // Each extension goes in twice, so "png" yields both *.png and *.PNG.
    QStringList patterns;
    for (const char* extension : kExtensions)
        patterns << QString("*.%1").arg(extension) << QString("*.%1").arg(QString(extension).toUpper());
    return QString::fromStdString(CXLocalizedString("Images")) + " (" + patterns.join(' ') + ")";
}

} // namespace

void IInspectorSubview::setImageChooser(ImageChooser chooser) { imageChooser() = std::move(chooser); }

// Returns an empty string when the user cancels. The folder is remembered only after a real
// choice, so cancelling leaves the last import folder as it was; without settings the dialog
// starts in its default place and nothing is stored.
QString IInspectorSubview::getImagePathFromUser(QWidget* parent) {
    CSettings* settings = CSettings::getSingleton();
    const QString folder = settings ? QString::fromStdString(settings->APGetLastImageImportDir()) : QString();
    QString chosen;
    if (imageChooser()) {
        chosen = imageChooser()(folder, imageFilter());
    } else {
        QFileDialog dialog(parent ? parent->window() : nullptr);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(imageFilter());
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    if (chosen.isEmpty())
        return QString();
    const QString chosenFolder = QFileInfo(chosen).absolutePath();
    if (settings && !chosenFolder.isEmpty())
        settings->APSetLastImageImportDir(chosenFolder.toStdString());
    return chosen;
}

// A non-empty path takes precedence and the image is then not looked at. The result is a null
// pointer when there is no organizer, when neither source is usable, or when encoding, decoding or
// importing fails.
Ogre::MaterialPtr IInspectorSubview::createMaterialByImage(const QString& path, const QImage* image,
                                                           const QString& imageName) {
    CGlobals* globals = CGlobals::getSingleton();
    CMaterialOrganizer* organizer = globals ? globals->getMaterialOrganizer() : nullptr;
    if (!organizer)
        return Ogre::MaterialPtr();
    std::string textureName, label;
    if (!path.isEmpty()) {
        if (!globals->importTexture(path.toStdString(), textureName))
            return Ogre::MaterialPtr();
        // The file's own name tells the material in the catalog.
        label = QFileInfo(path).completeBaseName().toStdString();
    } else if (image && !image->isNull()) {
        // Any folder part of the given name is dropped, and an unnamed image gets a fixed name.
        const QString name = imageName.isEmpty() ? QString("imported.png") : QFileInfo(imageName).fileName();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image->save(&buffer, "PNG"))
            return Ogre::MaterialPtr();
        Ogre::Image picture;
        try {
            // The stream reads straight from the byte array and does not free it (the false
            // argument), so the array has to outlive the load. The true argument marks the stream
            // read-only.
            Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(bytes.data(), size_t(bytes.size()), false, true));
            picture.load(stream, "png");
        } catch (const Ogre::Exception&) {
            return Ogre::MaterialPtr();
        }
        if (!globals->importTexture(picture, name.toStdString(), textureName))
            return Ogre::MaterialPtr();
        // The extension stays in this label, unlike the label made from a path: an image named
        // "brick.png" keeps that text, while a file brick.png gives "brick".
        label = name.toStdString();
    } else {
        return Ogre::MaterialPtr();
    }
    return organizer->createMaterialForSprite(textureName, label);
}

// Asks the stored controller directly and not through getInspectorController, so a pane on a
// hidden tab can get the cell too. The cell belongs to the controller, and the pane must not
// delete it. The shadowed image cell below works the same way.
IVAlignedTextFieldCell* IInspectorSubview::getCommonOutlineCell() const {
    return m_inspectorController ? m_inspectorController->getCommonOutlineCell() : nullptr;
}

IShadowedImageCell* IInspectorSubview::getCommonShadowedImageCell() const {
    return m_inspectorController ? m_inspectorController->getCommonShadowedImageCell() : nullptr;
}

// A column's own cell wins. Otherwise only expandable rows at the top level get the shared outline
// cell, and null tells the caller that there is no special cell for the row.
QStyledItemDelegate* IInspectorSubview::dataCellForRow(QStyledItemDelegate* columnCell, bool expandable,
                                                       int level) const {
    if (columnCell)
        return columnCell;
    return expandable && level == 0 ? getCommonOutlineCell() : nullptr;
}

void IInspectorSubview::delayedUpdateControls() { m_updateTimer->start(); }

bool IInspectorSubview::isUpdatePending() const { return m_updateTimer->isActive(); }

void IInspectorSubview::refreshControls() {
    // A refresh still waiting on the timer is dropped, since this one does its work now.
    m_updateTimer->stop();
    updateControls();
    // A refresh is not an edit: leaving the field afterwards applies nothing.
    if (m_lastChangedTextField)
        m_textBeforeChanging = m_lastChangedTextField->text();
}

void IInspectorSubview::setPictureIndex(int index) {
    if (index != m_pictureIndex) {
        // Stored before the dependants are updated, so code they call already reads the new index.
        // Setting the same index again does nothing.
        m_pictureIndex = index;
        updatePictureDependencies(index);
    }
}

// Starts from -100 to 100 and narrows only when exactly one product of the listed kinds is
// selected and its storey is found. The result is true in all cases, so the caller can use the
// limits without testing it.
bool IInspectorSubview::elevationRange(float& minimum, float& maximum) const {
    minimum = -100.0f;
    maximum = 100.0f;
    CProject* project = inspectingProject();
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (!selection || selection->selectionCount() != 1)
        return true;
    const CObjPointer<CProduct> product = selection->getFirstInspectingProduct();
    if (!product)
        return true;
    bool kind = false;
    for (const EClassIdentification id : {ECI_Furniture, ECI_SlabOpening, ECI_WallPanel, ECI_Sprite,
                                          ECI_PathBasedBlock, ECI_Column})
        kind = kind || product->isKindOf(id);
    if (!kind)
        return true;
    CBuildingStorey* storey = nullptr;
    // A wall panel is asked for its storey, whereas furniture or a column is narrowed only if its
    // direct parent is a storey. Inside any other parent it keeps the wide range.
    if (product->getClassId() == ECI_WallPanel || product->getClassId() == ECI_Opening)
        storey = product->getMyBuildingStorey();
    else if (CSpatialStructure* parent = product->getParent(); parent && parent->isKindOf(ECI_BuildingStorey))
        storey = static_cast<CBuildingStorey*>(parent);
    if (storey) {
        minimum = storey->getProductMinElevation(product.get());
        maximum = storey->getProductMaxElevation(product.get());
    }
    return true;
}

// Gives false without a project or for a control whose semantic has no row, and then writes
// neither limit. Either pointer may be null when the caller needs only one end.
bool IInspectorSubview::getLimitsForControl(const QWidget* control, float* minimum, float* maximum) const {
    Semantic semantic{};
    if (!control || !inspectingProject() || !semanticRange(controlSemantic(control), semantic))
        return false;
    // The table's row for 8 is only a starting point, since the true limits depend on the selected
    // product and its storey.
    if (controlSemantic(control) == 8)
        elevationRange(semantic.minimum, semantic.maximum);
    if (minimum)
        *minimum = semantic.minimum;
    if (maximum)
        *maximum = semantic.maximum;
    return true;
}

// The text is read with the project's default length metric whatever the control's semantic is.
// For an angle or a percentage the caller passes the metric to the overload below.
bool IInspectorSubview::controlValueToNativeUnits(const QWidget* control, double* out) const {
    const CProject* project = inspectingProject();
    if (!project)
        return false;
    return controlValueToNativeUnits(control, out, project->getDefaultMetricIndex());
}

// Reads a stepper's number directly and parses the text of a line edit. Any other control, null
// included, gives false. For a field, out is written only on success; for a stepper it is written
// before the finite check, so its content counts only when the result is true.
bool IInspectorSubview::controlValueToNativeUnits(const QWidget* control, double* out, EMetric metric) const {
    if (const auto* stepper = dynamic_cast<const IStepper*>(control)) {
        *out = stepper->value();
        return std::isfinite(*out);
    }
    const auto* field = dynamic_cast<const QLineEdit*>(control);
    if (!field || field->text().isEmpty() || hasControlCharacters(field->text()))
        return false;
    double value = 0;
    if (!CMetrics::metricStrToNativeUnits(field->text().toStdString(), metric, &value) || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// True means that the action may run, which includes a field without limits and an empty text,
// neither of which is checked. For semantic 12 a parsed value of 0.5 passes, while 1.5 is refused:
// the field gives up focus, the controls are re-read from the model and an alert names the range 0
// to 1.
bool IInspectorSubview::isValidObject(QLineEdit* field) {
    CProject* project = inspectingProject();
    float minimum = 0, maximum = 0;
    if (!project || !field || !getLimitsForControl(field, &minimum, &maximum))
        return true;
    const QString text = field->text();
    if (text.isEmpty())
        return true;
    Semantic semantic{};
    semanticRange(controlSemantic(field), semantic);
    const EMetric metric = metricOf(semantic.unit, project);
    const EMetricPrecision precision = precisionOf(semantic.unit, project);
    double value = 0;
    bool parsed = !hasControlCharacters(text) &&
                  CMetrics::metricStrToNativeUnits(text.toStdString(), metric, &value) && std::isfinite(value);
    const int kind = controlSemantic(field);
    // The table's limits for these two angles are plus and minus FLT_MAX, of no use in a message.
    // Unreadable text therefore names -180 to 180 for 4 and -90 to 90 for 15. As parsed is false
    // here, these numbers reach only the alert and never restrict a value that could be read.
    if (!parsed && (kind == 4 || kind == 15)) {
        minimum = kind == 4 ? -180.0f : -90.0f;
        maximum = -minimum;
        field->clear();
    }
    // Both ends belong to the range. The comparison is made in double, where 0.0095f lies just
    // below 0.0095, so a value of exactly 0.0095 passes.
    if (parsed && value >= double(minimum) && value <= double(maximum))
        return true;
    // The field shows the model's value again before the alert tells the range.
    field->clearFocus();
    // Forgotten before the refresh, so that a further end of editing finds no edit in progress and
    // does not check and refuse the same field a second time.
    if (field == m_lastChangedTextField)
        m_lastChangedTextField = nullptr;
    refreshControls();
    update();
    const QString low = QString::fromStdString(CMetrics::toMetricStr(double(minimum), metric, precision, WITH_UNIT));
    const QString high = QString::fromStdString(CMetrics::toMetricStr(double(maximum), metric, precision, WITH_UNIT));
    m_lastRefusal = QString::fromStdString(CXLocalizedString("The value should be between %@ and %@"));
    // Each replacement takes the first placeholder still left, so the lower limit has to go in
    // before the upper one.
    m_lastRefusal.replace(m_lastRefusal.indexOf("%@"), 2, low);
    m_lastRefusal.replace(m_lastRefusal.indexOf("%@"), 2, high);
    showRangeAlert(m_lastRefusal);
    return false;
}

void IInspectorSubview::showRangeAlert(const QString& informative) {
    // The alert opens after the event that refused the value, so that the field's own end of
    // editing has run; a second refusal meanwhile shows no second alert.
    if (m_alertPending)
        return;
    // Stays set until the alert has been closed, not merely until it opens.
    m_alertPending = true;
    // The timer's context object cancels the call if the pane is destroyed before it fires. The
    // guarded pointer covers the pane being destroyed while the alert is open, which is why it is
    // tested again before the flag is cleared.
    QPointer<IInspectorSubview> self(this);
    QTimer::singleShot(0, this, [self, informative] {
        if (!self)
            return;
        const std::string title = CXLocalizedString("Incorrect value");
        if (CXAlertPresenter* presenter = CXAlertPresenter::installed()) {
            CXAlertDialog alert(title, informative.toStdString());
            alert.m_defaultButtonTitle = CXLocalizedString("OK");
            presenter->showAlert(alert, alert.buttons(), self->window());
        } else {
            IAlert::run(self->window(), {title, informative.toStdString(), {}, true});
        }
        if (self)
            self->m_alertPending = false;
    });
}

// A refused edit leaves the control showing something the model does not hold, so the controls are
// read again. Numbers 79 and 80 need that after success as well. Other successful edits keep the
// controls as the user left them and only redraw the 3D view.
bool IInspectorSubview::afterSetter(bool done, EPropertyKey key) {
    const unsigned number = propertyNumber(key);
    if (!done || number == 79 || number == 80)
        refreshControls();
    if (done)
        invalidate3DView();
    return done;
}

void IInspectorSubview::invalidate3DView() const {
    IMainWindow* window = inspectingMainWindow();
    if (CView3DResourcer* view = window ? window->get3DController() : nullptr)
        view->invalidateView();
}

// Without a project there is no UIController, and the edit counts as refused: the result is false
// and the controls are refreshed. The float, colour and string setters follow the same path.
bool IInspectorSubview::forMultiProductsSetIntValue(EMultiIdentification group, int value, EPropertyKey key) {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    return afterSetter(controller && controller->setValueForPropertyKey(group, key, value), key);
}

bool IInspectorSubview::forMultiProductsSetFloatValue(EMultiIdentification group, float value, EPropertyKey key) {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    // A value that is not a number never reaches the model.
    return afterSetter(controller && std::isfinite(value) && controller->setValueForPropertyKey(group, key, value), key);
}

bool IInspectorSubview::forMultiProductsSetColorValue(EMultiIdentification group, const CXColor* value,
                                                      EPropertyKey key) {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    // A null colour is treated as a refused edit, as is a null string in the setter below.
    return afterSetter(controller && value && controller->setValueForPropertyKey(group, key, *value), key);
}

bool IInspectorSubview::forMultiProductsSetStringValue(EMultiIdentification group, const char* value,
                                                       EPropertyKey key) {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    return afterSetter(controller && value && controller->setValueForPropertyKey(group, key, std::string(value)), key);
}

// Serves edits that were already made elsewhere, with changed as their outcome. After a refusal,
// or for 79 and 80, only the controls are read again and the document views are left alone.
void IInspectorSubview::updateDocumentViewsAfterProducts(EMultiIdentification, EPropertyKey key, bool changed) {
    const unsigned number = propertyNumber(key);
    if (!changed || number == 79 || number == 80) {
        refreshControls();
        return;
    }
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!controller)
        return;
    static const unsigned k2DOnly[] = {78, 81, 96, 103, 104, 176, 177};
    bool update3D = true;
    // One match is enough to clear the flag: 81 updates the interface without 3D, while 82 matches
    // nothing and also redraws the 3D view.
    for (unsigned n : k2DOnly)
        update3D = update3D && n != number;
    controller->updateUserInterface(true, update3D);
    if (update3D)
        invalidate3DView();
}

void IInspectorSubview::setLowQualityTemporarilyForControl(QWidget* control) {
    IMainWindow* window = inspectingMainWindow();
    I3DView* view = window ? window->get3DView() : nullptr;
    if (!view || !control)
        return;
    if (auto* slider = dynamic_cast<QAbstractSlider*>(control)) {
        // Without tracking a slider reports its value only on release, so a drag causes no run of
        // changes that would need a faster 3D view.
        if (!slider->hasTracking())
            return;
        // Has to be called again once the slider is up, as only that call ends the walking started
        // during the drag.
        if (slider->isSliderDown())
            view->setWalking(true);
        else
            view->resetWalking();
        return;
    }
    if (auto* stepper = dynamic_cast<IStepper*>(control)) {
        // A single click leaves the quality alone; a hold walks until 0.3 s after its last repeat.
        if (!stepper->isPeriodic())
            return;
        view->setWalking(true);
        view->setWalking(false);
    }
}

// Call it once for each field. A second call would connect the handlers again, and Return would
// then run the action twice.
void IInspectorSubview::bindTextField(QLineEdit* field, std::function<void()> action) {
    if (!field)
        return;
    // The watcher is a child of the field it watches and is deleted with it.
    field->installEventFilter(new FocusWatcher(field, [this, field] {
        m_lastChangedTextField = field;
        m_textBeforeChanging = field->text();
    }));
    connect(field, &QLineEdit::textEdited, this, [this, field] {
        // textEdited comes from typing only, not from setText. Typing in a field that is not the
        // remembered one, for example after a refusal has cleared it, starts a new edit from an
        // empty text, so whatever non-empty text is typed counts as changed.
        if (m_lastChangedTextField != field) {
            m_lastChangedTextField = field;
            m_textBeforeChanging = QString();
        }
    });
    connect(field, &QLineEdit::returnPressed, this, [this, field, action] {
        // A line edit sends editingFinished right after returnPressed. The flag makes that handler
        // skip its turn, so Return applies the value once.
        m_returnPressed = true;
        validateAndApply(field, action);
        // The applied text becomes the new starting point. If "2" is changed to "3" and Return is
        // pressed, leaving the field later compares "3" with "3" and applies nothing.
        if (m_lastChangedTextField == field)
            m_textBeforeChanging = field->text();
    });
    connect(field, &QLineEdit::editingFinished, this, [this, field, action] {
        if (m_returnPressed) {
            m_returnPressed = false;
            return;
        }
        // Unlike Return, which applies even an untouched text, leaving the field applies only a
        // text that differs from the starting one. Tabbing through fields thus makes no edits.
        if (m_lastChangedTextField == field && field->text() != m_textBeforeChanging)
            validateAndApply(field, action);
        // Ended otherwise than by Return: the field's label is no longer marked as edited.
        if (auto* linked = dynamic_cast<ITextFieldWithLinkedLabel*>(field))
            linked->activateLinkedField(false);
        // Checked after the action, which may have moved the focus or remembered another field. A
        // field that still has the focus keeps its starting text for the next edit.
        if (m_lastChangedTextField == field && !field->hasFocus()) {
            m_lastChangedTextField = nullptr;
            m_textBeforeChanging.clear();
        }
    });
}

// False means that the text was refused and the action did not run. A missing action still gives
// true for a valid text.
bool IInspectorSubview::validateAndApply(QLineEdit* field, const std::function<void()>& action) {
    if (!isValidObject(field))
        return false;
    if (action)
        action();
    return true;
}

void IInspectorSubview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The constructor turns automatic background filling off, so the pane paints its own
    // background, and only in the area that needs repainting.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
}

} // namespace quillo
