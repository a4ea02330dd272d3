/*
 * Runs a window-modal dialog that tries roof templates and soffits through a CRoofAssistant
 * working on an optional preview. Choosing a template loads it and then moves the soffit selection
 * to the type the assistant reports; choosing a soffit passes its type the other way. m_filling is
 * set while code fills or selects, so the handlers do not take those changes for the user's.
 * Without a preview resourcer there is no assistant, and the roof actions do nothing. OK, Cancel
 * and the title bar end in done(), whose finished signal leads to the callback given to
 * beginSheet.
 */
#include "UI/Qt/Inspector/IRoofAssistantController.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CRoofAssistant.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Library/ILibraryBaseCatalog.h"
#include "UI/Qt/Library/ILibraryBaseCatalogCell.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

QString localized(const std::string& key) { return QString::fromStdString(CXLocalizedString(key.c_str())); }

// Makes an icon button without a parent; the layout it is added to gives it one. The tool tip also
// serves as the caption if the picture is not found, so the button is not left blank.
QPushButton* pictureButton(const char* name, const char* image, const QString& toolTip) {
    auto* button = new QPushButton;
    button->setObjectName(name);
    // Return is OK wherever the focus is, unless a grid takes it.
    button->setAutoDefault(false);
    button->setToolTip(toolTip);
    const QPixmap picture = UIUtils::namedPixmap(image);
    if (picture.isNull())
        button->setText(toolTip);
    else
        button->setIcon(QIcon(picture));
    return button;
}

// Makes a grid over a model that the caller owns. setModel also creates the selection model, so
// the constructor can connect to it right after this call. The delegate belongs to the view, since
// a view does not take ownership of its delegate.
ILibraryBaseCatalog* grid(const char* name, QStandardItemModel* model) {
    auto* view = new ILibraryBaseCatalog;
    view->setObjectName(name);
    view->setModel(model);
    view->setItemDelegate(new ILibraryBaseCatalogCell(view));
    // One cell selected at a time, as radio buttons are.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

} // namespace

// The soffit grid's rows in display order. The number is the ESoffitType value, not the row: row
// 0, Basic, has type 3, and row 1, Simple, has type 0. Code must therefore go through kTagRole to
// get from a row to a type.
const IRoofAssistantController::Soffit IRoofAssistantController::kSoffits[4] = {
    {"Basic", 3}, {"Simple", 0}, {"Horizontal", 1}, {"BoxEnd", 2}};

// Builds the widgets and connections first, then the assistant, then fills the grids, because the
// templates come from the assistant. The fills run under m_filling and so trigger no handler,
// which is why the first template is applied by explicit calls at the end.
IRoofAssistantController::IRoofAssistantController(CProject* project, bool editExistingRoof,
                                                   std::unique_ptr<IRoofAssistantPreview> preview, QWidget* parent)
    : QDialog(parent), m_preview(std::move(preview)), m_isEditExistingRoof(editExistingRoof),
      m_sourceProject(project) {
    setObjectName("RoofAssistant");
    setWindowTitle(tr("Roof Assistant"));
    setWindowModality(Qt::WindowModal);
    // Without settings the factor keeps the value it was initialized with.
    if (const CSettings* settings = CSettings::getSingleton())
        m_fImgSizeKoef = validImageSizeFactor(settings->APGetRoofAssistantImgSizeKoef());

    m_templates = new QStandardItemModel(this);
    m_soffits = new QStandardItemModel(this);
    m_templateView = grid("RoofTemplates", m_templates);
    m_soffitsView = grid("RoofSoffits", m_soffits);
    m_imgSizeSlider = new QSlider(Qt::Horizontal);
    m_imgSizeSlider->setObjectName("RoofTemplateSize");
    // The slider counts in hundredths of the size factor, so 100 stands for 1.0.
    m_imgSizeSlider->setRange(kMinimumFactor, kMaximumFactor);
    m_templateView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_templateView, 1);
    left->addWidget(m_imgSizeSlider);
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    // The dialog is laid out the same way with or without a preview; a label takes the preview's
    // place if there is no widget.
    QWidget* previewWidget = m_preview ? m_preview->widget() : nullptr;
    if (!previewWidget) {
        auto* placeholder = new QLabel(tr("No preview"));
        placeholder->setAlignment(Qt::AlignCenter);
        previewWidget = placeholder;
    }
    previewWidget->setObjectName("RoofPreview");
    previewWidget->setMinimumSize(360, 280);
    right->addWidget(previewWidget, 1);
    auto* controls = new QHBoxLayout;
    m_moveRoofBox = new QGroupBox(tr("Move Roof"));
    m_moveRoofBox->setObjectName("RoofMoveBox");
    auto* moves = new QHBoxLayout(m_moveRoofBox);
    m_moveRoofDownButton = pictureButton("RoofMoveDown", "roof_assistant_move_down", tr("Storey Below"));
    m_moveRoofUpButton = pictureButton("RoofMoveUp", "roof_assistant_move_up", tr("Storey Above"));
    moves->addWidget(m_moveRoofDownButton);
    moves->addWidget(m_moveRoofUpButton);
    controls->addWidget(m_moveRoofBox);
    QPushButton* turnCCW = pictureButton("RoofTurnCCW", "roof_assistant_turn_ccw", tr("Turn Counterclockwise"));
    QPushButton* turnCW = pictureButton("RoofTurnCW", "roof_assistant_turn_cw", tr("Turn Clockwise"));
    QPushButton* closer = pictureButton("RoofCameraCloser", "roof_assistant_camera_closer", tr("Closer"));
    QPushButton* farther = pictureButton("RoofCameraFarther", "roof_assistant_camera_farther", tr("Farther"));
    m_flyButton = pictureButton("RoofCameraFly", "roof_assistant_camera_fly", tr("Fly Around"));
    m_flyButton->setCheckable(true);
    for (QPushButton* button : {turnCCW, turnCW, closer, farther, m_flyButton})
        controls->addWidget(button);
    right->addLayout(controls);
    top->addLayout(right, 2);
    column->addLayout(top, 1);
    column->addWidget(new QLabel(tr("Soffit:")));
    column->addWidget(m_soffitsView);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName("RoofCancel");
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName("RoofOK");
    ok->setDefault(true);
    // An auto-default Cancel would take over Return while it has the focus.
    cancel->setAutoDefault(false);
    // From the templates the focus goes to their size, then to the soffits.
    setTabOrder(m_templateView, m_imgSizeSlider);
    setTabOrder(m_imgSizeSlider, m_soffitsView);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    connect(m_moveRoofUpButton, &QPushButton::clicked, this, [this] { moveRoofUp(); });
    connect(m_moveRoofDownButton, &QPushButton::clicked, this, [this] { moveRoofDown(); });
    connect(turnCW, &QPushButton::clicked, this, [this] { turnRoofCW(); });
    connect(turnCCW, &QPushButton::clicked, this, [this] { turnRoofCCW(); });
    connect(closer, &QPushButton::clicked, this, [this] { cameraCloser(); });
    connect(farther, &QPushButton::clicked, this, [this] { cameraFarther(); });
    connect(m_flyButton, &QPushButton::clicked, this, [this] { toggleCameraFly(); });
    connect(m_imgSizeSlider, &QSlider::valueChanged, this, [this] { imageSizeChanged(); });
    connect(ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    // Clearing the item model on a refill keeps the selection model, so this connection lasts as
    // long as the view's model is not replaced. The soffit is matched after the template is
    // loaded, because the assistant's soffit type is read back from it.
    connect(m_templateView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_filling) {
            chooseTemplate();
            selectSoffitBySelectedTemplate();
        }
    });
    connect(m_soffitsView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_filling)
            chooseSoffit();
    });
    // Whatever ends the sheet ends it once.
    connect(this, &QDialog::finished, this, [this](int code) { endSheet(code); });

    // The preview shows the document's own project from its preview camera.
    if (CView3DResourcer* view = m_preview ? m_preview->getView3DResourcer() : nullptr) {
        // A view that already shows this project keeps its context.
        if (project && view->getProject() != project)
            view->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project);
        view->setDrawingState(4);
        view->setCurrent3DTool(E3DT_Preview);
        // Made after the view has its project and tool. It stays null without a resourcer, and the
        // methods that use it test for that.
        m_roofAssistant = std::make_unique<CRoofAssistant>(project, view, m_isEditExistingRoof);
    }
    reloadTemplates();
    fillSoffitsView();
    initRoofMovementControls();
    // setValue would otherwise call imageSizeChanged and replace the stored factor with its value
    // rounded to hundredths. It also emits nothing if the slider already stands there, so the size
    // is applied directly below.
    m_filling = true;
    m_imgSizeSlider->setValue(int(std::lround(m_fImgSizeKoef * 100)));
    m_filling = false;
    setTemplateImageSize();
    // The preselection was made under m_filling, so the assistant has not heard of it yet.
    chooseTemplate();
    selectSoffitBySelectedTemplate();
    if (m_roofAssistant)
        m_roofAssistant->resetPreviewCamera();
    resize(900, 640);
}

// The assistant lets go of the preview's resources while the preview still stands.
IRoofAssistantController::~IRoofAssistantController() { releaseAssistant(); }

// Takes things down in the order of their dependence: the timer drives the preview, and the
// assistant was built on the preview's resourcer, so both go before the preview is cleared.
void IRoofAssistantController::releaseAssistant() {
    stopCameraTimer();
    m_roofAssistant.reset();
    if (m_preview)
        m_preview->clearPreview();
}

// Checks a stored factor against the slider's range, whose limits are in hundredths. A value
// outside it gives 1.0, not the nearer limit. NaN fails both comparisons and would slip through,
// so finiteness is tested by itself.
float IRoofAssistantController::validImageSizeFactor(float stored) {
    if (!std::isfinite(stored) || stored < kMinimumFactor / 100.0f || stored > kMaximumFactor / 100.0f)
        return 1.0f;
    return stored;
}

// Shows the dialog without blocking. open() returns at once, so the outcome arrives only through
// the callback, with 1 for OK and 0 for Cancel. The callback is stored first, so it is in place
// whenever the dialog ends.
void IRoofAssistantController::beginSheet(std::function<void(int)> ended) {
    m_endedCallback = std::move(ended);
    open();
    // The keys go to the templates first.
    m_templateView->setFocus();
}

// Runs from the finished signal. The callback is moved into a local before it is called, so it
// stays alive even if its owner deletes the dialog, and no member may be touched after the call.
void IRoofAssistantController::endSheet(int code) {
    if (m_ended)
        return;
    // Set before the callback runs, so a second finished signal raised from inside it stops at the
    // test above.
    m_ended = true;
    stopCameraTimer();
    if (isVisible())
        hide();
    // The one who opened the sheet may release it from here.
    if (std::function<void(int)> ended = std::move(m_endedCallback))
        ended(code);
}

void IRoofAssistantController::closeEvent(QCloseEvent* event) {
    // The title bar's close is a cancel.
    event->accept();
    // This goes through done(), so the title bar gives the same code and the same callback as the
    // Cancel button.
    onCancel();
}

// --- Filling ---

void IRoofAssistantController::reloadTemplates() {
    // Clearing the model and setting the current cell both change the selection, and without the
    // flag each change could load a template.
    m_filling = true;
    m_templates->clear();
    m_templateRows = 0;
    // The templates come from the assistant, so without one the grid stays empty.
    if (!m_roofAssistant) {
        m_filling = false;
        return;
    }
    std::vector<CRoofAssistant::RoofTemplateInfo> templates;
    m_roofAssistant->loadRoofTemplates(templates, true);
    m_templateRows = ILibraryBaseCatalog::rowsFor(int(templates.size()), kTemplateColumns);
    // Compared with the identifier and not with the localized title, so the preselection does not
    // depend on the language. If no template matches, nothing is selected and chooseTemplate
    // leaves the roof alone.
    const QString preselected = m_isEditExistingRoof ? "Current" : "Hip";
    QModelIndex chosen;
    for (const CRoofAssistant::RoofTemplateInfo& info : templates) {
        auto* item = new QStandardItem(localized(info.displayName));
        // The path is what the assistant loads; the identifier is only used to recognize the
        // template.
        item->setData(QString::fromStdString(info.path), kPathRole);
        item->setData(QString::fromStdString(info.identifier), kNameRole);
        item->setData(false, ILibraryBaseCatalogCell::kEditableRole);
        // A template whose thumbnail is absent or cannot be decoded is still listed, just without
        // a picture.
        QPixmap thumbnail;
        if (info.thumbnail && info.thumbnail->length() > 0 &&
            thumbnail.loadFromData(static_cast<const uchar*>(info.thumbnail->bytes()), uint(info.thumbnail->length())))
            item->setData(thumbnail, Qt::DecorationRole);
        // The model takes ownership of the item here. An item has a valid index only once it is in
        // a model, so the preselection is noted afterwards.
        m_templates->appendRow(item);
        if (item->data(kNameRole).toString() == preselected)
            chosen = item->index();
    }
    if (chosen.isValid())
        m_templateView->setCurrentIndex(chosen);
    m_templateView->relayoutCells();
    m_filling = false;
}

// Fills the soffit grid from kSoffits. It needs no assistant, so the grid has its four cells even
// without a preview.
void IRoofAssistantController::fillSoffitsView() {
    m_filling = true;
    m_soffits->clear();
    m_soffitsView->setThumbSize(kSoffitImageSize);
    for (const Soffit& soffit : kSoffits) {
        auto* item = new QStandardItem(localized(soffit.name));
        item->setData(soffit.type, kTagRole);
        item->setData(false, ILibraryBaseCatalogCell::kEditableRole);
        // The image name is the prefix plus the unlocalized name, so BoxEnd looks for
        // SoffitBoxEnd.
        const QPixmap picture = UIUtils::namedPixmap(std::string("Soffit") + soffit.name);
        if (!picture.isNull())
            item->setData(picture, Qt::DecorationRole);
        m_soffits->appendRow(item);
    }
    // One row of four.
    const QSize cell = ILibraryBaseCatalog::cellDrawSize(kSoffitImageSize);
    m_soffitsView->setFixedHeight(cell.height() + 12);
    // Row 1 is Simple, type 0, the same type chooseSoffit falls back on. With an assistant,
    // selectSoffitBySelectedTemplate soon replaces this choice.
    m_soffitsView->setCurrentIndex(m_soffits->index(1, 0));
    m_soffitsView->relayoutCells();
    m_filling = false;
}

void IRoofAssistantController::initRoofMovementControls() {
    // Only a roof of its own outline can move between storeys.
    if (m_roofAssistant && m_roofAssistant->getStorey() &&
        (m_roofAssistant->canMoveRoofUp() || m_roofAssistant->canMoveRoofDown())) {
        // The box shows if at least one direction is open, and the closed direction is greyed out.
        // With neither open the whole box is hidden.
        m_moveRoofUpButton->setEnabled(m_roofAssistant->canMoveRoofUp());
        m_moveRoofDownButton->setEnabled(m_roofAssistant->canMoveRoofDown());
        m_moveRoofBox->show();
    } else {
        m_moveRoofBox->hide();
    }
}

QStandardItem* IRoofAssistantController::selectedItem(const ILibraryBaseCatalog* view,
                                                      const QStandardItemModel* model) const {
    // Reads the selection and not the current cell, because clearSelection leaves the current cell
    // where it was. Single selection makes the first index the only one.
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : model->itemFromIndex(selected.front());
}

QString IRoofAssistantController::selectedTemplateName() const {
    const QStandardItem* item = selectedItem(m_templateView, m_templates);
    return item ? item->data(kNameRole).toString() : QString();
}

int IRoofAssistantController::selectedSoffitType() const {
    const QStandardItem* item = selectedItem(m_soffitsView, m_soffits);
    // Soffit types start at 0, so -1 can stand for no selection.
    return item ? item->data(kTagRole).toInt() : -1;
}

// --- Actions ---

void IRoofAssistantController::chooseTemplate() {
    const QStandardItem* item = selectedItem(m_templateView, m_templates);
    if (!m_roofAssistant || !item)
        return;
    // A template that does not load leaves the proposed roof as it is.
    if (m_roofAssistant->setSelectedRoof(item->data(kPathRole).toString().toStdString()) && m_preview)
        m_preview->requestRender();
}

void IRoofAssistantController::chooseSoffit() {
    const int type = selectedSoffitType();
    if (!m_roofAssistant)
        return;
    // With no cell selected the type is -1, which must not reach the enum, so 0 is passed instead.
    m_roofAssistant->setSoffitType(ESoffitType(type < 0 ? 0 : type));
    if (m_preview)
        m_preview->requestRender();
}

// Brings the soffit grid in line with the assistant, for example after a template has changed the
// type. A reported type of 2 selects row 3, BoxEnd.
void IRoofAssistantController::selectSoffitBySelectedTemplate() {
    if (!m_roofAssistant)
        return;
    // Without the flag, these selection changes would come back through chooseSoffit and overwrite
    // the type being shown, with 0 while nothing is selected.
    m_filling = true;
    // Cleared first, so that a type matching none of the rows leaves no stale cell selected.
    m_soffitsView->clearSelection();
    for (int row = 0; row < m_soffits->rowCount(); ++row)
        if (m_soffits->item(row)->data(kTagRole).toInt() == int(m_roofAssistant->getSoffitType()))
            m_soffitsView->setCurrentIndex(m_soffits->index(row, 0));
    m_filling = false;
}

void IRoofAssistantController::moveRoofUp() {
    if (!m_roofAssistant)
        return;
    m_roofAssistant->moveRoofUp();
    // The roof may now be at the last storey it can reach, so the buttons are worked out again.
    initRoofMovementControls();
}

void IRoofAssistantController::moveRoofDown() {
    if (!m_roofAssistant)
        return;
    m_roofAssistant->moveRoofDown();
    initRoofMovementControls();
}

void IRoofAssistantController::turnRoofCW() {
    if (m_roofAssistant)
        m_roofAssistant->turnRoofClockwise();
}

void IRoofAssistantController::turnRoofCCW() {
    if (m_roofAssistant)
        m_roofAssistant->turnRoofCounterclockwise();
}

// The camera steps go straight to the preview and need no assistant.
void IRoofAssistantController::cameraCloser() {
    if (m_preview)
        m_preview->previewCameraCloser();
}

void IRoofAssistantController::cameraFarther() {
    if (m_preview)
        m_preview->previewCameraFarther();
}

// A non-null m_cameraTimer is the only record that the flight is running, so start and stop are
// chosen by it and not by the button.
void IRoofAssistantController::toggleCameraFly() {
    if (m_cameraTimer)
        stopCameraTimer();
    else
        runCameraTimer();
    // The click has already flipped the checkable button. Setting it from the timer brings it back
    // up if no flight started, as happens without a preview.
    m_flyButton->setChecked(m_cameraTimer != nullptr);
}

void IRoofAssistantController::runCameraTimer() {
    // Ends a running flight first, so there is at most one timer and none is lost when the pointer
    // is overwritten.
    stopCameraTimer();
    if (!m_preview)
        return;
    m_cameraTimer = new QTimer(this);
    m_cameraTimer->setInterval(kCameraIntervalMs);
    connect(m_cameraTimer, &QTimer::timeout, this, [this] {
        if (m_preview)
            m_preview->updateCamera();
    });
    m_cameraTimer->start();
    // Paired with resetWalking in stopCameraTimer, so the timer and the preview's walking state
    // begin and end together.
    m_preview->setWalking(true);
}

void IRoofAssistantController::stopCameraTimer() {
    // Several paths stop the flight, among them endSheet and then the destructor, so a repeated
    // call must do nothing.
    if (!m_cameraTimer)
        return;
    m_cameraTimer->stop();
    delete m_cameraTimer;
    m_cameraTimer = nullptr;
    if (m_preview)
        m_preview->resetWalking();
}

void IRoofAssistantController::imageSizeChanged() {
    if (m_filling)
        return;
    // The factor changes at once on screen but reaches the settings only in onOK.
    m_fImgSizeKoef = float(m_imgSizeSlider->value()) / 100.0f;
    setTemplateImageSize();
}

// Sizes the thumbnails and then the grid around them. The width is fixed from the column count, so
// a larger factor widens the grid instead of pushing cells into another row.
void IRoofAssistantController::setTemplateImageSize() {
    m_templateView->setThumbSize(int(std::lround(kBaseTemplateSize * m_fImgSizeKoef)));
    // The grid is as wide as its columns of cells, with room for its scroll bar.
    const QSize cell = ILibraryBaseCatalog::cellDrawSize(m_templateView->getThumbSize());
    // The vertical scroll bar is set to be always on, so its width is always taken up and has to
    // be added.
    const int scrollBar = m_templateView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_templateView);
    m_templateView->setFixedWidth(kTemplateColumns * cell.width() + 2 * m_templateView->frameWidth() + scrollBar +
                                  int(std::ceil(ILibraryBaseCatalog::kMargin)) + 12);
}

void IRoofAssistantController::helpPressed() {}

// Saves the thumbnail size and ends with code 1. The chosen roof is not applied to the project
// here; that is left to whoever receives the code.
void IRoofAssistantController::onOK() {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetRoofAssistantImgSizeKoef(m_fImgSizeKoef);
    done(1);
}

// Ends with code 0 and leaves the stored thumbnail size as it was.
void IRoofAssistantController::onCancel() { done(0); }

} // namespace quillo
