/*
 * Builds the lighting panel of the inspector, with a box for time of day and cloudiness, one for
 * location, and one for the project's lights, and keeps it in step with the project. The project
 * holds the state: updateControls copies it into the widgets, and user actions go back through
 * CCommands, the UIController or the project itself, followed in most handlers by
 * refreshInterface. The outline's first row stands for the sun or moon and the rows below for
 * light owners; the lamps table lists what the project's selection yields. Flags and signal
 * blockers keep programmatic widget changes from being taken for user edits.
 */
#include "UI/Qt/Views/I3DController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CLightOwnerVisitor.h"
#include "Core/View3D/CLightOwner.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IClockController.h"
#include "UI/Qt/Controls/IColorCell.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Inspector/IInspectorScrollView.h"
#include "UI/Qt/Inspector/ILampTableDelegate.h"
#include "UI/Qt/Inspector/ILampsTableModel.h"
#include "UI/Qt/Inspector/ILightsOutlineModel.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Pages/IPGeoInfoController.h"
#include "UI/Qt/Inspector/ITreeItemWithLightInfo.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <set>

namespace quillo {

using namespace zelkcore;

namespace {

// Used both when the sub view is built and when collapseBox opens it again, so the two heights
// agree.
constexpr int kCloudnessSubViewHeight = 155;

QString tr(const char* key) {
    return QString::fromStdString(CXLocalizedString(key));
}

// The light owners of the project by storey; headings and owners each stand in the reverse of
// the order the walk meets them.
class LightsCollector : public CLightOwnerVisitor {
public:
    // m_group is initialised from m_root, not from the parameter, which has been moved from by
    // then; this relies on m_root being declared before m_group. Owners met outside a storey group
    // therefore land directly under the root.
    explicit LightsCollector(std::shared_ptr<ITreeItem> root) : m_root(std::move(root)), m_group(m_root) {}

    // Inserting at index 0 is what reverses the order: storeys met as A, B, C end up as C, B, A. A
    // null storey gets a heading with an empty title.
    void beginLightOwnersGroup(CProduct* storey) override {
        auto heading = std::make_shared<ITreeItemWithTitle>(storey ? storey->getTitleName() : std::string());
        m_root->insertChild(heading, 0);
        m_group = heading;
    }
    // Back to the root, so that an owner met after the group does not join the storey just closed.
    void endLightOwnersGroup(CProduct*) override { m_group = m_root; }
    void visitLightOwner(CProduct* product) override {
        m_group->insertChild(std::make_shared<ITreeItemWithLightInfo>(product), 0);
    }

private:
    std::shared_ptr<ITreeItem> m_root;
    std::shared_ptr<ITreeItem> m_group;
};

// Declared ahead of its definition because sameRows calls it.
const std::string& titleOf(const ITreeItem* item);

// Null both for a row that is not a light owner and for a light row without a product, so callers
// need one check.
const CProduct* productOf(const ITreeItem* item) {
    const auto* lamp = dynamic_cast<const ITreeItemWithLightInfo*>(item);
    return lamp ? lamp->getProduct() : nullptr;
}

// Whether two trees have the same headings, in order, over the same products.
bool sameRows(const ITreeItem& a, const ITreeItem& b) {
    // Products are compared by pointer, since the row objects of a freshly collected tree are new
    // even when nothing has changed. Two empty trees count as the same.
    if (a.numberOfChildren() != b.numberOfChildren() || a.isGroupItem() != b.isGroupItem())
        return false;
    for (size_t i = 0; i < a.numberOfChildren(); ++i) {
        const ITreeItem* x = a.childAtIndex(i);
        const ITreeItem* y = b.childAtIndex(i);
        if (titleOf(x) != titleOf(y) || productOf(x) != productOf(y) || !sameRows(*x, *y))
            return false;
    }
    // Reached when the counts match and no pair of children differed, at this level or below.
    return true;
}

const std::string& titleOf(const ITreeItem* item) {
    // The result is a reference, so an untitled item needs a string that outlives the call; a
    // local one would dangle.
    static const std::string none;
    const auto* titled = dynamic_cast<const ITreeItemWithTitle*>(item);
    return titled ? titled->getTitle() : none;
}

QToolButton* disclosure(const char* name) {
    // The button has no parent yet; the layout in boxHeader takes it into the header widget.
    // Checked means expanded, which matches the expanded heights the boxes are built with.
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    button->setArrowType(Qt::DownArrow);
    // The arrow follows the toggled signal. Code that changes the button with its signals blocked
    // has to set the arrow itself, as the two collapse setters do.
    QObject::connect(button, &QToolButton::toggled, button,
                     [button](bool on) { button->setArrowType(on ? Qt::DownArrow : Qt::RightArrow); });
    return button;
}

QWidget* boxHeader(QToolButton* button, const char* title) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(button);
    // The stretch of 1 gives the title the spare width and keeps the button at the left edge.
    row->addWidget(new QLabel(tr(title)), 1);
    return header;
}

} // namespace

// --- Dates and times ---

int64_t I3DController::dayStartOf(int64_t t) {
    // Times are microseconds from 1970-01-01 and may be negative. C++ division rounds towards
    // zero, so a negative remainder means the day has to go down by one: for t = -1, days is 0
    // with remainder -1, becomes -1, and the result is -kDay, the start of 1969-12-31.
    int64_t days = t / kDay;
    if (t % kDay < 0)
        --days;
    return days * kDay;
}

QDate I3DController::dateOf(int64_t t) {
    // dayStartOf returns an exact multiple of kDay, so this division has no remainder and is right
    // for negative days too.
    return QDate(1970, 1, 1).addDays(dayStartOf(t) / kDay);
}

QTime I3DController::timeOf(int64_t t) {
    // The difference lies between 0 and kDay - 1 for either sign of t, so the milliseconds fit an
    // int. For t = -1 it is 86,399,999 ms, which is 23:59:59.999. Fractions of a millisecond are
    // dropped.
    return QTime::fromMSecsSinceStartOfDay(int((t - dayStartOf(t)) / 1000));
}

std::optional<int64_t> I3DController::microsecondsOfDate(const QDate& date) {
    // The year limits also keep the product below inside 64 bits: year 9999 is about 2.9 million
    // days, or some 2.5e17 microseconds.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    // Midnight of the date: 1970-01-02 gives kDay, 1969-12-31 gives -kDay.
    return QDate(1970, 1, 1).daysTo(date) * kDay;
}

// --- Building ---

I3DController::I3DController(QWidget* parent) : IInspectorSubview(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The clock and cloudiness box: the day segments always, the clock, pickers and cloudiness
    // only while it is expanded.
    m_clockCloudnessBox = new QWidget;
    m_clockCloudnessBox->setObjectName("LightsClockCloudnessBox");
    m_clockCloudnessBox->setFixedHeight(kClockBoxExpanded);
    auto* clockColumn = new QVBoxLayout(m_clockCloudnessBox);
    clockColumn->setContentsMargins(0, 0, 0, 0);
    clockColumn->setSpacing(2);
    m_clockCloudnessCollapseButton = disclosure("LightsClockCloudnessCollapse");
    clockColumn->addWidget(boxHeader(m_clockCloudnessCollapseButton, "Time of Day"));
    m_daytimeSegments = new ICustomSegmentedControl;
    m_daytimeSegments->setObjectName("LightsDaytimeSegments");
    // The table's order is the order on screen. The tag carries the mode, so segments can be moved
    // without touching setDaytime, which reads tags and not positions.
    static const struct {
        int tag;
        const char* image;
        const char* title;
    } kSegments[] = {{CProject::EDM_Day, "daytime_day", "Day"},
                     {CProject::EDM_Night, "daytime_night", "Night"},
                     {CProject::EDM_Morning, "daytime_morning", "Morning"},
                     {CProject::EDM_Evening, "daytime_evening", "Evening"},
                     {CProject::EDM_Custom, "daytime_user", "User Defined"}};
    // The count here and the loop bound below must both match the number of rows in kSegments.
    m_daytimeSegments->setSegmentCount(5);
    for (int i = 0; i < 5; ++i) {
        const QPixmap image = UIUtils::namedPixmap(kSegments[i].image);
        // A missing picture falls back to the title, so the segment stays recognisable.
        if (image.isNull())
            m_daytimeSegments->setLabel(i, tr(kSegments[i].title));
        else
            m_daytimeSegments->setImage(i, image);
        m_daytimeSegments->setTag(i, kSegments[i].tag);
        m_daytimeSegments->setToolTipOfSegment(i, tr(kSegments[i].title));
    }
    m_daytimeSegments->setAction([this] { setDaytime(); });
    auto* segmentsRow = new QHBoxLayout;
    segmentsRow->setContentsMargins(8, 0, 8, 0);
    segmentsRow->addWidget(m_daytimeSegments);
    segmentsRow->addStretch(1);
    clockColumn->addLayout(segmentsRow);
    clockColumn->addStretch(1);

    m_cloudnessSubView = new QWidget;
    m_cloudnessSubView->setObjectName("LightsCloudnessSubView");
    m_cloudnessSubView->setFixedHeight(kCloudnessSubViewHeight);
    auto* sub = new QVBoxLayout(m_cloudnessSubView);
    sub->setContentsMargins(8, 0, 8, 4);
    auto* clockRow = new QHBoxLayout;
    m_userClock = new IClockController;
    m_userClock->setFixedSize(96, 96);
    // The clock and the time picker share one handler, which tells them apart by the widget passed
    // in.
    m_userClock->setAction([this] { setUserDaytime(m_userClock); });
    clockRow->addWidget(m_userClock);
    auto* pickers = new QVBoxLayout;
    // Both pickers work in universal time: the project's count is a wall-clock time of no zone,
    // and the user's zone must not move it to a neighbouring day.
    m_timePicker = new QTimeEdit;
    m_timePicker->setObjectName("LightsTimePicker");
    m_timePicker->setTimeSpec(Qt::UTC);
    m_timePicker->setDisplayFormat("HH:mm");
    // Without keyboard tracking the time is reported when an edit is finished, not after each
    // typed digit, so half-typed times do not reach the project.
    m_timePicker->setKeyboardTracking(false);
    connect(m_timePicker, &QTimeEdit::timeChanged, this, [this] { setUserDaytime(m_timePicker); });
    m_datePicker = new ITextualDateTimePickerExt;
    m_datePicker->setObjectName("LightsDatePicker");
    m_datePicker->setTimeSpec(Qt::UTC);
    m_datePicker->setDisplayFormat("yyyy-MM-dd");
    m_datePicker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    m_datePicker->setKeyboardTracking(false);
    m_datePicker->setCustomAction([this] { setUserDate(); });
    pickers->addWidget(m_timePicker);
    pickers->addWidget(m_datePicker);
    pickers->addStretch(1);
    clockRow->addLayout(pickers, 1);
    sub->addLayout(clockRow);
    auto* cloudRow = new QHBoxLayout;
    cloudRow->addWidget(new QLabel(tr("Cloudiness:")));
    m_cloudinessSlider = new QSlider(Qt::Horizontal);
    m_cloudinessSlider->setObjectName("LightsCloudinessSlider");
    // Whole percent; setCloudiness divides by 100 and updateControls multiplies by 100, so the
    // three have to change together.
    m_cloudinessSlider->setRange(0, 100);
    connect(m_cloudinessSlider, &QSlider::valueChanged, this, [this] { setCloudiness(); });
    cloudRow->addWidget(m_cloudinessSlider, 1);
    sub->addLayout(cloudRow);
    // Index 2 lies after the header (0) and the segments row (1) and before the stretch, so the
    // segments stay above the part that collapses.
    clockColumn->insertWidget(2, m_cloudnessSubView);
    column->addWidget(m_clockCloudnessBox);

    m_geoBox = new QWidget;
    m_geoBox->setObjectName("LightsGeoBox");
    m_geoBox->setFixedHeight(kGeoBoxExpanded);
    auto* geoColumn = new QVBoxLayout(m_geoBox);
    geoColumn->setContentsMargins(0, 0, 0, 0);
    m_geoCollapseButton = disclosure("LightsGeoCollapse");
    geoColumn->addWidget(boxHeader(m_geoCollapseButton, "Location"));
    m_geoInfoView = new IPGeoInfoController;
    // The location view asks for the project at the time it needs it, instead of holding a pointer
    // that could go stale when the inspected project changes.
    m_geoInfoView->setProjectSource([this] { return inspectingProject(); });
    geoColumn->addWidget(m_geoInfoView, 1);
    column->addWidget(m_geoBox);

    m_lightsBox = new QWidget;
    m_lightsBox->setObjectName("LightsBox");
    auto* lightsColumn = new QVBoxLayout(m_lightsBox);
    lightsColumn->setContentsMargins(4, 4, 4, 4);
    m_lightsModel = new ILightsOutlineModel(this);
    // The model gets the pictures and the on/off state of column 1 from toggleInfo, which asks the
    // project on each call, so no copy of the state is kept in the rows.
    m_lightsModel->setToggleInfo([this](const ITreeItem* item, int role) { return toggleInfo(item, role); });
    m_lightsOutlineView = new QTreeView;
    m_lightsOutlineView->setObjectName("LightsOutline");
    m_lightsOutlineView->setModel(m_lightsModel);
    m_lightsOutlineView->setHeaderHidden(true);
    m_lightsOutlineView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lightsOutlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lightsOutlineView->setMinimumHeight(160);
    // A tree view's header stretches its last section by default, which would override the fixed
    // 24 pixels of the toggle column. The per-section calls need the columns to exist, so they
    // come after setModel.
    m_lightsOutlineView->header()->setStretchLastSection(false);
    m_lightsOutlineView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lightsOutlineView->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_lightsOutlineView->header()->resizeSection(1, 24);
    // The selection model exists only once setModel has run, so this connection cannot move above
    // it.
    connect(m_lightsOutlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineSelectionChanged(); });
    connect(m_lightsOutlineView, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 1)
            lightToggleClicked(index);
    });
    connect(m_lightsOutlineView, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            editLightProperties();
    });
    lightsColumn->addWidget(m_lightsOutlineView, 2);

    m_lampsModel = new ILampsTableModel(this);
    m_lampsTable = new QTableView;
    m_lampsTable->setObjectName("LightsLampsTable");
    m_lampsTable->setModel(m_lampsModel);
    m_lampsTable->horizontalHeader()->hide();
    m_lampsTable->verticalHeader()->hide();
    m_lampsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lampsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lampsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lampsTable->setMinimumHeight(80);
    m_lampsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lampsTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_lampsTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_lampsTable->horizontalHeader()->resizeSection(1, 32);
    m_lampsTable->horizontalHeader()->resizeSection(2, 28);
    // One delegate serves the slider in column 0 and the toggle in column 2. A view does not take
    // ownership of its delegates; the table as parent does.
    m_lampDelegate = new ILampTableDelegate(m_lampsTable);
    m_lampDelegate->onLuminosity = [this](int row, float value) { lampSliderMoved(row, value); };
    m_lampDelegate->onToggle = [this](int row) { lampToggleClicked(row); };
    m_lampDelegate->toggleImage = [this](int row, bool on) {
        const bool selected = m_lampsTable->selectionModel()->isRowSelected(row, QModelIndex());
        return toggleImage(on ? "light_icon_on" : "light_icon_off", selected, m_lampsTable);
    };
    m_lampsTable->setItemDelegateForColumn(0, m_lampDelegate);
    m_lampsTable->setItemDelegateForColumn(1, new IColorCell(m_lampsTable));
    m_lampsTable->setItemDelegateForColumn(2, m_lampDelegate);
    connect(m_lampsTable, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 1)
            lampColorChange();
    });
    // A reset closes the persistent editors, so the sliders must be opened again. The view
    // connected its own reset handler in setModel, and slots run in connection order, so the
    // editors are opened after the view has cleared itself.
    connect(m_lampsModel, &QAbstractItemModel::modelReset, this, [this] { reopenLampEditors(); });
    lightsColumn->addWidget(m_lampsTable, 1);
    column->addWidget(m_lightsBox, 1);

    // The clicked signal comes after the button has flipped, so unchecked now means "collapse". It
    // is not sent by setChecked, so a change made from code does not come back here as a user
    // action.
    connect(m_clockCloudnessCollapseButton, &QToolButton::clicked, this,
            [this] { setClockCloudnessCollapse(!m_clockCloudnessCollapseButton->isChecked(), true); });
    connect(m_geoCollapseButton, &QToolButton::clicked, this,
            [this] { setGeoCollapse(!m_geoCollapseButton->isChecked(), true); });
    // The callback holds this, and the address of m_observer is the key under which the destructor
    // removes it.
    CXEventCenter::addObserver(
        &m_observer, [this] { environmentChanged(); }, "Environment Changed");
}

I3DController::~I3DController() {
    // Without the removal a later "Environment Changed" event would call into a destroyed object.
    CXEventCenter::removeObserver(&m_observer);
}

void I3DController::showEvent(QShowEvent* event) {
    IInspectorSubview::showEvent(event);
    // The stored states are applied on the first show only; later shows must not undo what was
    // folded or unfolded since.
    if (m_collapseLoaded)
        return;
    // Set before the settings are looked up, so a missing settings object is not asked for again
    // on the next show.
    m_collapseLoaded = true;
    if (const CSettings* settings = CSettings::getSingleton()) {
        // Passing false for fromUi applies the value without animation and without writing it back
        // to the settings.
        setClockCloudnessCollapse(settings->APGetInspectorDaytimeCollapsed(), false);
        setGeoCollapse(settings->APGetInspectorGeoposCollapsed(), false);
    }
}

void I3DController::reopenLampEditors() {
    // Only column 0, the slider, has an editor that stays open; the toggle and colour columns are
    // handled through clicks.
    for (int row = 0; row < m_lampsModel->rowCount(); ++row)
        m_lampsTable->openPersistentEditor(m_lampsModel->index(row, 0));
}

// --- Pictures ---

QPixmap I3DController::toggleImage(const std::string& name, bool selected, const QWidget* view) const {
    // A selected row counts as focused only while its view has the focus. That picture is returned
    // as it is; otherwise it is tinted with the palette's placeholder colour. A null picture is
    // passed on untouched.
    const bool focused = selected && IAppDelegate::isViewFocused(view);
    QPixmap image = IAppDelegate::getUINamedImage(name, focused, false, false);
    if (image.isNull() || focused)
        return image;
    return QPixmap::fromImage(
        IAppDelegate::tintedImageWithColor(image.toImage(), palette().color(QPalette::PlaceholderText)));
}

QVariant I3DController::toggleInfo(const ITreeItem* item, int role) const {
    // Answers two roles for the toggle column: the state as a bool and the picture as a pixmap.
    // Storey headings get an invalid value for both, which lightToggleClicked takes to mean that
    // there is nothing to switch.
    CProject* project = inspectingProject();
    if (!project || (role != Qt::DecorationRole && role != ILightsOutlineModel::kToggleStateRole))
        return QVariant();
    const auto* lamp = dynamic_cast<const ITreeItemWithLightInfo*>(item);
    // The sun row has no type of its own; it is known by being the root's first child, a place
    // reloadLights guarantees.
    const bool sunRow = m_lightsModel->root()->childAtIndex(0) == item;
    if (!lamp && !sunRow)
        return QVariant();
    bool on = false;
    std::string name;
    if (sunRow) {
        on = project->isSkyLightEnabled();
        const bool night = project->getApproximateDaytimeMode() == CProject::EDM_Night;
        // For a night with the sky light on this gives "light_icon_moon_on".
        name = std::string(night ? "light_icon_moon_" : "light_icon_sun_") + (on ? "on" : "off");
    } else {
        const CProduct* product = lamp->getProduct();
        const CLightOwner* lights = product ? product->asLightOwner() : nullptr;
        // An owner counts as on as soon as it has a visible light. A row whose product is gone, or
        // is no light owner, shows as off.
        on = lights && lights->hasVisibleLight();
        name = std::string("light_icon_") + (on ? "on" : "off");
    }
    if (role == ILightsOutlineModel::kToggleStateRole)
        return on;
    const QModelIndex at = m_lightsModel->indexOf(item);
    const bool selected = at.isValid() && m_lightsOutlineView->selectionModel()->isSelected(at);
    return toggleImage(name, selected, m_lightsOutlineView);
}

// --- Refresh ---

std::string I3DController::getCurrentSunMoonTitle() const {
    const CProject* project = inspectingProject();
    if (!project)
        return std::string();
    // Follows the approximate mode, not the mode chosen in the segments, which can be EDM_Custom
    // and says nothing by itself about day or night.
    return CXLocalizedString(project->getApproximateDaytimeMode() == CProject::EDM_Night ? "Moon" : "Sun");
}

void I3DController::updateDaytimeControls() {
    const CProject* project = inspectingProject();
    if (!project)
        return;
    m_daytimeSegments->selectSegmentWithTag(project->getDaytimeMode());
    // The clock and pickers that a custom time is set with are in the collapsible part, so it is
    // opened. With fromUi false the user's stored preference stays as it was.
    if (project->getDaytimeMode() == CProject::EDM_Custom)
        setClockCloudnessCollapse(false, false);
}

void I3DController::updateControls() {
    updateDaytimeControls();
    m_geoInfoView->updateControls(inspectingProject());
    // The outline comes before the lamps table. Both read the project's selection; neither writes
    // to it here.
    reloadLights();
    reloadSelectedLampsDict();
    if (const CProject* project = inspectingProject()) {
        m_daytimeSegments->selectSegmentWithTag(project->getDaytimeMode());
        const int64_t t = project->getEffectiveDateTime().microseconds();
        // The time within the day as a fraction for the clock: 06:00 is 21,600,000,000
        // microseconds, or 0.25.
        const int64_t s = t - dayStartOf(t);
        m_userClock->setDaytime(double(s) / double(kDay));
        {
            // Both widgets report a changed value whether it came from the user or from code.
            // Unblocked, setting them here would write the same values back into the project as
            // edits.
            const QSignalBlocker quietTime(m_timePicker), quietCloud(m_cloudinessSlider);
            m_timePicker->setTime(timeOf(t));
            m_datePicker->setObjectValue(dateOf(t));
            const float cloudiness = project->getCloudiness();
            // A NaN or infinite value leaves the slider where it is. A finite one is clamped
            // before rounding: 0.4 gives 40, 1.3 gives 100.
            if (std::isfinite(cloudiness))
                m_cloudinessSlider->setValue(int(std::lround(std::clamp(cloudiness, 0.0f, 1.0f) * 100.0f)));
        }
    }
    // Enabling depends on the main window and not on the project.
    const bool bound = inspectingMainWindow() != nullptr;
    m_daytimeSegments->setEnabled(bound);
    m_lightsOutlineView->setEnabled(bound);
    m_lampsTable->setEnabled(bound);
}

void I3DController::environmentChanged() {
    // Handles environment events without rebuilding the outline: the segments and the sun row's
    // title are brought up to date, the light rows stay as they are.
    if (!inspectingProject())
        return;
    updateDaytimeControls();
    if (ITreeItem* sun = m_lightsModel->root()->childAtIndex(0)) {
        if (auto* titled = dynamic_cast<ITreeItemWithTitle*>(sun))
            titled->setTitle(getCurrentSunMoonTitle());
        // Announced after the title is set, so the view reads the new one.
        m_lightsModel->titleChanged(sun);
    }
}

void I3DController::reloadLights() {
    CProject* project = inspectingProject();
    // Without a project the model gets an empty root, not a null one; the rest of the class
    // dereferences root() unchecked.
    if (!project) {
        m_lightsModel->setRoot(std::make_shared<ITreeItem>());
        return;
    }
    auto fresh = std::make_shared<ITreeItem>();
    fresh->getValidChildren();
    LightsCollector collector(fresh);
    project->visitAll(&collector, CVisitor::Behaviour(27), -1);
    // Inserted after the walk, because the collector also inserts at index 0 and would push the
    // row down. Several methods find the sun as child 0.
    fresh->insertChild(std::make_shared<ITreeItemWithTitle>(getCurrentSunMoonTitle()), 0);

    const std::shared_ptr<ITreeItem> old = m_lightsModel->root();
    const bool wasEmpty = old->numberOfChildren() == 0;
    // Groups that keep their title keep their object, so what the user expanded stays expanded.
    std::set<const ITreeItem*> expanded;
    // Recorded before anything is merged, while the model still has the old root and can give
    // indexes for its rows.
    for (size_t i = 0; i < old->numberOfChildren(); ++i) {
        const ITreeItem* child = old->childAtIndex(i);
        if (m_lightsOutlineView->isExpanded(m_lightsModel->indexOf(child)))
            expanded.insert(child);
    }
    // The same rows as before: the model stays, so that a click under way keeps its row.
    if (sameRows(*old, *fresh)) {
        // The rows are unchanged but the lights' states and the project's selection may not be, so
        // both are still brought up to date.
        m_lightsModel->rowsChanged();
        updateLightsSelectionByProject(true);
        return;
    }
    std::shared_ptr<ITreeItem> merged = fresh;
    // Merging goes position by position and so needs equal counts; otherwise the fresh tree is
    // taken whole. Example: old Sun, Upper, Ground against fresh Moon, Upper, Ground replaces row
    // 0 and keeps the other two objects, which receive the fresh children.
    if (old->numberOfChildren() == fresh->numberOfChildren()) {
        merged = old;
        for (size_t i = 0; i < fresh->numberOfChildren(); ++i) {
            ITreeItem* was = old->childAtIndex(i);
            ITreeItem* now = fresh->childAtIndex(i);
            if (titleOf(was) == titleOf(now)) {
                if (const ITreeItem::Children* children = now->getChildren())
                    was->setChildren(*children);
                else if (was->getChildren())
                    was->removeAllObjects();
            } else {
                old->replaceChildAtIndex(i, (*fresh->getChildren())[i]);
            }
        }
    }
    // While this is false outlineSelectionChanged returns at once, so selection changes caused by
    // swapping the root are not written to the project as if the user had made them.
    m_bAcceptSelectionNotification = false;
    m_lightsModel->setRoot(merged);
    // The first filling and a change of window open all groups, as there is no earlier state worth
    // keeping.
    const bool expandAll = wasEmpty || isInspectingWindowChangingNow();
    if (expandAll)
        m_lightsOutlineView->expandAll();
    else
        for (size_t i = 0; i < merged->numberOfChildren(); ++i)
            if (expanded.count(merged->childAtIndex(i)))
                m_lightsOutlineView->expand(m_lightsModel->indexOf(merged->childAtIndex(i)));
    m_bAcceptSelectionNotification = true;
    // After expandAll the groups are open already, so the selection update need not open them.
    updateLightsSelectionByProject(!expandAll);
}

void I3DController::updateLightsSelectionByProject(bool expandGroups) {
    // The direction from project to view, the reverse of outlineSelectionChanged. The flag is down
    // for the whole update, or the view's change would be sent straight back to the project.
    // Without a project or selection no lamp is chosen.
    const CProject* project = inspectingProject();
    const CSelection* selection = project ? project->getSelection() : nullptr;
    m_bAcceptSelectionNotification = false;
    QItemSelection rows;
    const ITreeItem* root = m_lightsModel->root().get();
    for (size_t i = 0; i < root->numberOfChildren(); ++i) {
        const ITreeItem* group = root->childAtIndex(i);
        for (size_t j = 0; j < group->numberOfChildren(); ++j) {
            const auto* lamp = dynamic_cast<const ITreeItemWithLightInfo*>(group->childAtIndex(j));
            if (!lamp || !selection || !selection->isSelectedProduct(lamp->getProduct()))
                continue;
            if (expandGroups)
                m_lightsOutlineView->expand(m_lightsModel->indexOf(group));
            const QModelIndex at = m_lightsModel->indexOf(lamp);
            // The range covers both columns because selectedRows reports a row only when its whole
            // width is selected; column 0 alone would leave the toggle and edit handlers with no
            // rows.
            rows.select(at, m_lightsModel->indexOf(lamp, 1));
        }
    }
    // The sun is not a product, so the project's selection cannot hold it; this flag carries its
    // selection across updates.
    if (m_mainLightSelected && root->numberOfChildren() > 0) {
        const QModelIndex sun = m_lightsModel->indexOf(root->childAtIndex(0));
        rows.select(sun, m_lightsModel->indexOf(root->childAtIndex(0), 1));
    }
    m_lightsOutlineView->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    // One range was added per selected row, so this means exactly one row. With several there is
    // no single place to scroll to and the position is left alone.
    if (rows.size() == 1)
        m_lightsOutlineView->scrollTo(rows.indexes().value(0));
    m_bAcceptSelectionNotification = true;
}

void I3DController::reloadSelectedLampsDict() {
    const CProject* project = inspectingProject();
    // Kept as plain row numbers, because model indexes do not survive a reload that resets the
    // model.
    const QModelIndexList remembered = m_lampsTable->selectionModel()->selectedRows();
    std::vector<int> rows;
    for (const QModelIndex& index : remembered)
        rows.push_back(index.row());
    const int before = m_lampsModel->rowCount();
    m_lampsModel->reload(project ? project->getSelection() : nullptr);
    // Row numbers are put back only if the count is the same. With 3 rows before and after, rows 0
    // and 2 are selected again; if 3 become 4, the old numbers are not applied.
    if (m_lampsModel->rowCount() != before || rows.empty())
        return;
    QItemSelection again;
    for (int row : rows)
        if (row < m_lampsModel->rowCount())
            again.select(m_lampsModel->index(row, 0), m_lampsModel->index(row, 2));
    m_lampsTable->selectionModel()->select(again, QItemSelectionModel::ClearAndSelect);
}

void I3DController::refreshInterface() {
    CProject* project = inspectingProject();
    // A missing project or controller makes this a no-op, so callers need not check first.
    if (UIController* controller = project ? project->getUIController() : nullptr)
        controller->updateUserInterface(true, true);
}

// --- Time of day ---

void I3DController::setDaytime() {
    CProject* project = inspectingProject();
    if (!project)
        return;
    // A tag outside the range of modes, such as one standing for no selection, is ignored. The
    // check relies on EDM_Day being the lowest mode and EDM_Custom the highest.
    const int tag = m_daytimeSegments->selectedSegmentTag();
    if (tag < CProject::EDM_Day || tag > CProject::EDM_Custom)
        return;
    project->getCommands(true)->setValueForKey(nullptr, nullptr, 5, tag);
    refreshInterface();
}

void I3DController::setUserDaytime(QWidget* sender) {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!controller)
        return;
    // Microseconds since midnight, without a date; setUserDate sends the day separately under
    // another key.
    int64_t value = 0;
    if (sender == m_userClock) {
        const double fraction = m_userClock->getDaytime();
        if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0)
            return;
        // A fraction of 0.25 gives 21,600,000,000. The range check before this also keeps llround
        // away from NaN and values too large for it.
        value = std::llround(fraction * double(kDay));
    } else if (sender == m_timePicker) {
        const QTime time = m_timePicker->time();
        if (!time.isValid())
            return;
        // From milliseconds to microseconds: 06:30 is 23,400,000 ms and becomes 23,400,000,000.
        value = int64_t(time.msecsSinceStartOfDay()) * 1000;
    } else {
        return;
    }
    controller->setValueForPropertyKey(EMI_Project, 8, CXDateTime(value));
}

void I3DController::setUserDate() {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!controller)
        return;
    const std::optional<int64_t> day = microsecondsOfDate(m_datePicker->date());
    // A date that cannot be converted is not sent; a delayed update of the controls is requested
    // instead.
    if (!day) {
        delayedUpdateControls();
        return;
    }
    controller->setValueForPropertyKey(EMI_Project, 7, CXDateTime(*day));
}

void I3DController::setCloudiness() {
    CProject* project = inspectingProject();
    if (!project)
        return;
    const float value = float(m_cloudinessSlider->value()) / 100.0f;
    // The interface is refreshed only if the command reports that it set the value.
    if (project->getCommands(true)->setValueForKey(nullptr, 9, value))
        refreshInterface();
}

// --- The outline ---

void I3DController::outlineSelectionChanged() {
    CProject* project = inspectingProject();
    // The flag tells a user's selection from one made by reloadLights or
    // updateLightsSelectionByProject.
    if (!m_bAcceptSelectionNotification || !project)
        return;
    // Rebuilt from the selected rows on each change, so deselecting the sun clears it.
    m_mainLightSelected = false;
    std::vector<CObjPointer<CProduct>> products;
    const ITreeItem* sun = m_lightsModel->root()->childAtIndex(0);
    for (const QModelIndex& index : m_lightsOutlineView->selectionModel()->selectedRows(0)) {
        const ITreeItem* item = m_lightsModel->itemOf(index);
        if (item == sun)
            m_mainLightSelected = true;
        else if (const auto* lamp = dynamic_cast<const ITreeItemWithLightInfo*>(item))
            if (lamp->getProduct() && lamp->getProduct()->getProject() == project)
                products.emplace_back(lamp->getProduct());
    }
    // The list replaces the project's selection; if just the sun or headings are selected it is
    // empty.
    project->getSelection()->setSelectedProducts(products);
    refreshInterface();
}

void I3DController::lightToggleClicked(const QModelIndex& index) {
    // The new state is the opposite of the clicked row's, yet it goes to all selected rows.
    // Clicking a lamp that is off in a mixed selection turns the whole selection on instead of
    // flipping each lamp.
    const QVariant state = m_lightsModel->data(index, ILightsOutlineModel::kToggleStateRole);
    if (state.isValid())
        lightVisibilityChange(!state.toBool());
}

void I3DController::lightVisibilityChange(bool on) {
    CProject* project = inspectingProject();
    if (!project)
        return;
    CCommands* commands = project->getCommands(true);
    const ITreeItem* sun = m_lightsModel->root()->childAtIndex(0);
    bool set = false;
    // Everything up to endUndoGrouping forms one undo step. Nothing in between may return early,
    // or the group would stay open; the loop uses continue for that reason.
    commands->beginUndoGrouping();
    for (const QModelIndex& index : m_lightsOutlineView->selectionModel()->selectedRows(0)) {
        const ITreeItem* item = m_lightsModel->itemOf(index);
        if (item == sun) {
            // The sky light is the environment's, not a document edit: it leaves no undo step.
            project->setSkyLightEnabled(on);
            set = true;
        } else if (const auto* lamp = dynamic_cast<const ITreeItemWithLightInfo*>(item)) {
            CProduct* product = lamp->getProduct();
            const CLightOwner* lights = product ? product->asLightOwner() : nullptr;
            // A row left over from a product that has left the project acts on nothing.
            if (!lights || product->getProject() != project)
                continue;
            for (size_t i = 0; i < lights->getLightsCount(); ++i)
                set |= commands->setValueForKey(product, nullptr, EPropertyKey(i) * 65536u + 140, on ? 1 : 0);
        }
    }
    commands->endUndoGrouping(true);
    if (set)
        refreshInterface();
    // The toggle pictures are computed while painting, so a repaint is enough to show the new
    // state, even if no value was set.
    m_lightsOutlineView->viewport()->update();
}

void I3DController::editLightProperties() {
    IMainWindow* window = inspectingMainWindow();
    // Needs exactly one selected row, of any kind; with none or several a double click does
    // nothing.
    if (!window || m_lightsOutlineView->selectionModel()->selectedRows(0).size() != 1)
        return;
    window->editLights();
}

// --- The lamps table ---

void I3DController::selectLampRowIfUnselected(int row) {
    // Lets a control act on a whole selection. With rows 1 and 3 selected, the slider of row 3
    // changes both lamps; the slider of row 2 selects its own row first.
    if (!m_lampsTable->selectionModel()->isRowSelected(row, QModelIndex()))
        m_lampsTable->selectRow(row);
}

void I3DController::lampSliderMoved(int row, float value) {
    selectLampRowIfUnselected(row);
    lampLuminosityChange(value);
}

void I3DController::lampToggleClicked(int row) {
    const ILampsTableModel::Record* record = m_lampsModel->recordAt(row);
    if (!record)
        return;
    selectLampRowIfUnselected(row);
    // As in the outline, the clicked row decides the new state and the selected rows receive it.
    lampVisibilityChange(!record->isVisible);
}

namespace {

// Each selected row's light through one setter, as one undo step; rows without a record or
// whose product has left the project are skipped.
template <class Apply>
bool forSelectedLamps(CProject* project, const QTableView* table, const ILampsTableModel* model, Apply apply) {
    // The caller's apply gets the key base of the row's light and adds the property number: light
    // 1 has base 65536, so adding 141 gives 65677. The result is true if at least one call
    // succeeded.
    CCommands* commands = project->getCommands(true);
    bool set = false;
    commands->beginUndoGrouping();
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
        const ILampsTableModel::Record* record = model->recordAt(index.row());
        CProduct* product = record && record->product ? record->product->getObject() : nullptr;
        if (!product || product->getProject() != project)
            continue;
        // As |= does not short-circuit, apply runs for each remaining row whatever the earlier
        // results were.
        set |= apply(commands, product, EPropertyKey(record->lightIndex) * 65536u);
    }
    commands->endUndoGrouping(true);
    return set;
}

} // namespace

void I3DController::lampLuminosityChange(float logValue) {
    CProject* project = inspectingProject();
    if (!project || project->getSelection()->isSelectionEmpty())
        return;
    // The slider works on a natural logarithm. Values that are not finite or lie outside the
    // delegate's limits are not written, but the update below still runs and shows the project's
    // value again.
    if (std::isfinite(logValue) && logValue >= ILampTableDelegate::kMinimumLog &&
        logValue <= ILampTableDelegate::kMaximumLog) {
        // A slider value of 0 gives a luminosity of 1, and about 2.303 gives 10.
        const float luminosity = std::exp(logValue);
        // Called before the values change, so the redraws that follow a drag can already use the
        // lower quality.
        setLowQualityTemporarilyForControl(m_lampsTable);
        forSelectedLamps(project, m_lampsTable, m_lampsModel, [&](CCommands* c, CProduct* p, EPropertyKey k) {
            return c->setValueForKey(p, k + 141, luminosity);
        });
    }
    updateControls();
    refreshInterface();
}

void I3DController::lampVisibilityChange(bool on) {
    CProject* project = inspectingProject();
    if (!project || project->getSelection()->isSelectionEmpty())
        return;
    forSelectedLamps(project, m_lampsTable, m_lampsModel, [&](CCommands* c, CProduct* p, EPropertyKey k) {
        return c->setValueForKey(p, nullptr, k + 140, on ? 1 : 0);
    });
    // Repaints the toggles, which are drawn by the delegate and are not persistent editors.
    m_lampsTable->viewport()->update();
    updateControls();
    refreshInterface();
}

void I3DController::lampColorChange() {
    const QModelIndexList rows = m_lampsTable->selectionModel()->selectedRows();
    // The dialog opens with the colour of the first row in the list; the chosen colour then goes
    // to all selected rows.
    const ILampsTableModel::Record* record = rows.isEmpty() ? nullptr : m_lampsModel->recordAt(rows.first().row());
    if (!record)
        return;
    // The dialog runs its own event loop, in which this controller may be destroyed, so it is
    // checked before use. The record is not touched after the dialog either, as the table may have
    // been reloaded meanwhile.
    QPointer<I3DController> self(this);
    const QColor chosen =
        QColorDialog::getColor(record->lightColor, this, tr("Light Color"), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour, which leaves the lamps unchanged.
    if (self && chosen.isValid())
        lightColorChanged(chosen);
}

void I3DController::lightColorChanged(const QColor& colour) {
    CProject* project = inspectingProject();
    if (!project || project->getSelection()->isSelectionEmpty() || !colour.isValid())
        return;
    // A QColor can be stored in another model such as HSV; it is converted before its channels are
    // read. The data is four floats from 0 to 1 in the order red, green, blue, alpha, so opaque
    // red is 1, 0, 0, 1.
    const QColor rgb = colour.toRgb();
    const float components[4] = {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF())};
    forSelectedLamps(project, m_lampsTable, m_lampsModel, [&](CCommands* c, CProduct* p, EPropertyKey k) {
        // In the lambda components is still the array and not a pointer, so sizeof gives the size
        // of all four floats.
        return c->setDataForKey(p, k + 142, components, sizeof(components));
    });
    updateControls();
    refreshInterface();
}

// --- Collapsing boxes ---

void I3DController::updateParentScrollMinSize(int delta) {
    // Adjusts the nearest enclosing scroll view and stops there. With none among the parents
    // nothing happens.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = dynamic_cast<IInspectorScrollView*>(w)) {
            QSize minimum = scroll->getMinContentSize();
            minimum.setHeight(minimum.height() + delta);
            scroll->setMinContentSize(minimum);
            return;
        }
}

void I3DController::collapseBox(QWidget* box, int height, bool fromUi, QWidget* sub) {
    // The boxes have fixed heights, so the maximum is the current height. Going from 200 to 30
    // gives d = 170, and the scroll content's minimum shrinks by 170; opening again gives -170 and
    // adds it back.
    const int d = box->maximumHeight() - height;
    // Asking for the present state again is harmless: without this return, repeated calls such as
    // those from updateDaytimeControls would go on through the resizing steps for nothing.
    if (d == 0)
        return;
    updateParentScrollMinSize(-d);
    const bool collapsing = d > 0;
    // The sub view has a fixed height that the smaller box cannot hold, so it is flattened before
    // the box shrinks. On opening it gets its height back last.
    if (sub && collapsing)
        sub->setFixedHeight(0);
    if (fromUi) {
        auto* animation = new QVariantAnimation(box);
        animation->setStartValue(box->maximumHeight());
        animation->setEndValue(height);
        animation->setDuration(150);
        QPointer<QWidget> target(box);
        connect(animation, &QVariantAnimation::valueChanged, box, [target](const QVariant& value) {
            if (target)
                target->setFixedHeight(value.toInt());
        });
        // The end height is the box's at once, so that a second click measures from it.
        box->setMaximumHeight(height);
        // The animation deletes itself when it ends, so no pointer to it is kept.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        box->setFixedHeight(height);
    }
    if (sub && !collapsing)
        sub->setFixedHeight(kCloudnessSubViewHeight);
}

void I3DController::setClockCloudnessCollapse(bool collapse, bool fromUi) {
    collapseBox(m_clockCloudnessBox, collapse ? kClockBoxCollapsed : kClockBoxExpanded, fromUi, m_cloudnessSubView);
    m_cloudnessSubView->setVisible(!collapse);
    // After a click the button already shows the new state and the choice is stored. A call from
    // code does the reverse: it brings the button into line and leaves the settings alone.
    if (fromUi) {
        if (CSettings* settings = CSettings::getSingleton())
            settings->APSetInspectorDaytimeCollapsed(collapse);
    } else {
        const QSignalBlocker quiet(m_clockCloudnessCollapseButton);
        m_clockCloudnessCollapseButton->setChecked(!collapse);
        // Blocking the signals also silences the handler that turns the arrow, so it is set by
        // hand.
        m_clockCloudnessCollapseButton->setArrowType(collapse ? Qt::RightArrow : Qt::DownArrow);
    }
}

void I3DController::setGeoCollapse(bool collapse, bool fromUi) {
    // Works like setClockCloudnessCollapse, but no inner view has to be flattened or hidden, hence
    // the null.
    collapseBox(m_geoBox, collapse ? kGeoBoxCollapsed : kGeoBoxExpanded, fromUi, nullptr);
    if (fromUi) {
        if (CSettings* settings = CSettings::getSingleton())
            settings->APSetInspectorGeoposCollapsed(collapse);
    } else {
        const QSignalBlocker quiet(m_geoCollapseButton);
        m_geoCollapseButton->setChecked(!collapse);
        m_geoCollapseButton->setArrowType(collapse ? Qt::RightArrow : Qt::DownArrow);
    }
}

} // namespace quillo
