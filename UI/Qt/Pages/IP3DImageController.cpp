/*
 * Runs the inspector page for upright pictures, in both directions between the selection and its
 * widgets. updateControls collects the values of the selected products and writes them into the
 * widgets together with their enabled state. User input goes the other way: a handler looks up its
 * action by name in the table and sends the widget's value for that group and key. Replacing the
 * picture takes another path, creating a material from an image file and assigning it to the
 * single selected sprite by a command.
 */
#include "UI/Qt/Pages/IP3DImageController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Pages/IImageViewWithDrop.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

constexpr auto kGroup = EMultiIdentification(39);

// The name must match a table entry exactly; a misspelt one shows up at run time, not when
// compiling.
const Kit::Action& act(const char* name) { return Kit::action(IP3DImageController::actions(), name); }

// Null when nothing or several products are selected, and also when the one selected is not a
// sprite, since the cast then fails.
CObjPointer<CSprite> selectedSprite(CProject* project) {
    return CObjPointer<CSprite>(dynamic_cast<CSprite*>(Kit::onlySelectedProduct(project)));
}

} // namespace

const IObjectPageKit::Table& IP3DImageController::actions() {
    // Built on the first call and kept for the life of the program, so the references that act
    // returns stay valid.
    static const Kit::Table kTable = {
        {"setImageWidth", kGroup, 85},
        {"setImageHeight", kGroup, 86},
        {"setElevation", kGroup, 91},
        {"setImageOriginalSize", kGroup, 105},
        {"setImageLock", kGroup, 78, 7, 0},
        {"setElevationLock", kGroup, 80},
        {"setImageMaintainAspectRatio", kGroup, 79},
        {"setGlueOption", kGroup, 82},
        {"castShadows", kGroup, 56},
    };
    return kTable;
}

// Builds the widgets first and connects them afterwards, because the bindings take the widget
// pointers as they are at that moment.
IP3DImageController::IP3DImageController(QWidget* parent) : IInspectorSubview(parent) {
    setObjectName("Inspector3DImagePage");
    auto* column = new QVBoxLayout(this);
    m_userImageView = new IImageViewWithDrop;
    m_userImageView->setObjectName("Image3DPicture");
    m_userImageView->setTextColor(Qt::white);
    column->addWidget(m_userImageView, 0, Qt::AlignHCenter);
    QGridLayout* grid = Kit::pageGrid();
    // Two sizes and the proportions box fill rows 0 to 2, so row is 3 here; the original size
    // button, elevation and shadows then take 3, 4 and 5.
    int row = addSizeRows(grid, 0, "Image3D", {Size::Width, Size::Height});
    m_imageOriginalSizeButton = Kit::button("Image3DOriginalSize", Kit::tr("Original Size"));
    grid->addWidget(m_imageOriginalSizeButton, row++, 1, 1, 2);
    addElevationRow(grid, row++, "Image3D", true);
    addCastShadowsRow(grid, row++, "Image3D");
    column->addLayout(grid);
    column->addWidget(Kit::glueBoxes("Image3DGlue", m_chkGlueEnabled, m_chkGlue,
                                     [this](QCheckBox* box) { setGlueOption(box); }));
    m_editLightButton = Kit::button("Image3DEditLights", Kit::tr("Edit Light Sources…"));
    m_trButton = Kit::button("Image3DTypeAndRepresentation", Kit::tr("Type & Representation…"));
    column->addWidget(m_editLightButton);
    column->addWidget(m_trButton);
    column->addStretch(1);

    m_userImageView->setAction([this] { setImageAction(); });
    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setImageWidth(s); });
    Kit::bindLength(this, m_height, m_heightStepper, [this](QWidget* s) { setImageHeight(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    // The boxes use clicked, which Qt does not emit for setChecked, so filling them from code does
    // not run these handlers. The box has already changed state when the handler reads it.
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setImageLock(); });
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setElevationLock(); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setImageMaintainAspectRatio(); });
    connect(m_castShadows, &QCheckBox::clicked, this, [this] { castShadowsClick(); });
    connect(m_imageOriginalSizeButton, &QPushButton::clicked, this, [this] { setImageOriginalSize(); });
    connect(m_editLightButton, &QPushButton::clicked, this, [this] { editLightSources(); });
    connect(m_trButton, &QPushButton::clicked, this, [this] {
        if (IMainWindow* window = inspectingMainWindow())
            window->editBehaviorRepresent();
    });
}

// Width and height share one code and elevation has its own; a control not listed here gets 0.
int IP3DImageController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_height)
        return 5;
    if (control == m_elevation)
        return 8;
    return 0;
}

void IP3DImageController::updateControls() {
    CProject* project = inspectingProject();
    C3DImageInfoCollectorVisitor c;
    c.visitForInspector(project);
    // True when nothing was collected or everything is locked; a partly locked selection leaves
    // the controls usable.
    const bool L = Kit::blocks(c.m_locked);
    QImage shown;
    const bool single = bool(selectedSprite(project));
    // Several sprites give an empty path even if they share one texture, because the picture can
    // be replaced for a single sprite only.
    const std::string path = single && c.m_texturePath.isSingle() ? c.m_texturePath.getValue() : std::string();
    if (!path.empty()) {
        QImageReader reader(QString::fromStdString(path));
        // A file that cannot be read leaves the image null, yet changing it stays allowed below,
        // since that depends on the path and not on the loaded image.
        if (reader.canRead())
            shown = reader.read();
    }
    m_userImageView->setUserImage(shown);
    m_userImageView->allowChangeImage(!path.empty());
    // The size lock disables the fields but not its own box, which follows L alone; otherwise a
    // set lock could not be cleared here.
    const bool sizes = L || Kit::blocks(c.m_sizeLocked);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, sizes), project);
    UIUtils::updateSizeControl(m_height, m_heightStepper, Kit::value(c.m_height, sizes), project);
    Kit::limitStepper(this, m_width, m_widthStepper);
    Kit::limitStepper(this, m_height, m_heightStepper);
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateLockControl(m_elevationLock, Kit::value(c.m_elevationLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    UIUtils::updateCheckControl(m_castShadows, Kit::value(c.m_castsShadows, L));
    UIUtils::updateCheckControl(m_chkGlueEnabled, Kit::value(c.m_glueEnabled, L));
    Kit::limitStepper(this, m_elevation, m_elevationStepper);
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper,
                               Kit::value(c.m_elevation, L || Kit::blocks(c.m_elevationLocked)), project);
    // The side boxes are usable only while the glue switch is on for at least part of the
    // selection; with the switch off everywhere or not collected, all six are disabled.
    const bool glueOff = Kit::switchedOff(c.m_glueEnabled);
    for (size_t side = 0; side < m_chkGlue.size(); ++side)
        UIUtils::updateGlueControl(m_chkGlue[side], Kit::value(c.m_glue[side], L || glueOff));
    // Also needs the size lock to be mixed or clear, so a size lock set on the whole selection
    // disables this button while the light button stays enabled.
    m_trButton->setEnabled(!L && Kit::flipEnabled(c.m_sizeLocked));
    m_editLightButton->setEnabled(Kit::flipEnabled(c.m_locked));
    m_editLightButton->setVisible(true);
    m_imageOriginalSizeButton->setEnabled(Kit::flipEnabled(c.m_locked));
}

void IP3DImageController::setImageWidth(QWidget* sender) { Kit::sendLength(this, act("setImageWidth"), sender); }
void IP3DImageController::setImageHeight(QWidget* sender) { Kit::sendLength(this, act("setImageHeight"), sender); }
void IP3DImageController::setElevation(QWidget* sender) { Kit::sendLength(this, act("setElevation"), sender); }
// A button has no state to read, so a constant is sent instead of the table's set value.
void IP3DImageController::setImageOriginalSize() { Kit::sendInt(this, act("setImageOriginalSize"), -1); }
// sendLock takes its values from the table entry, 7 for a ticked box and 0 for a cleared one,
// whereas the elevation lock sends its plain state of 1 or 0.
void IP3DImageController::setImageLock() { Kit::sendLock(this, act("setImageLock"), m_sizeLock); }
void IP3DImageController::setElevationLock() {
    Kit::sendInt(this, act("setElevationLock"), Kit::state(m_elevationLock));
}
void IP3DImageController::setImageMaintainAspectRatio() {
    Kit::sendInt(this, act("setImageMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IP3DImageController::castShadowsClick() { Kit::sendInt(this, act("castShadows"), Kit::state(m_castShadows)); }

// The switch is sent under the action's own key and a side under a key derived from its tag: tag 2
// (left) becomes property 82 with index 3. Index 0 belongs to the switch, hence the shift by one.
void IP3DImageController::setGlueOption(QCheckBox* sender) {
    const Kit::Action& glue = act("setGlueOption");
    if (sender == m_chkGlueEnabled) {
        Kit::sendInt(this, glue, Kit::state(sender));
        return;
    }
    const int tag = sender->property("quilloTag").toInt();
    forMultiProductsSetIntValue(glue.group, Kit::state(sender), Kit::glueKey(tag));
}

void IP3DImageController::editLightSources() {
    if (IMainWindow* window = inspectingMainWindow())
        window->editLights();
}

// Serves both a dropped picture and a click: a dropped one is taken out of the view, otherwise the
// user is asked for a file. Each missing piece (path, sprite or material) ends the action before
// the project is changed.
void IP3DImageController::setImageAction() {
    QImage image;
    QString path;
    if (m_userImageView->hasDroppedImage()) {
        path = m_userImageView->detachUserImageName();
        image = m_userImageView->detachUserImage();
    } else {
        path = getImagePathFromUser(this);
    }
    // A picture that came without a file has nothing to import, as on the plan picture's page.
    if (path.isEmpty())
        return;
    CProject* project = inspectingProject();
    const CObjPointer<CSprite> sprite = selectedSprite(project);
    if (!sprite)
        return;
    // A picture chosen by the user has no image in memory yet, so null is passed and the path
    // alone describes it.
    const Ogre::MaterialPtr material = createMaterialByImage(path, image.isNull() ? nullptr : &image);
    if (!material)
        return;
    // The interface is refreshed only when the command reports success.
    if (project->getCommands(true)->setMaterialName(CObjPointer<CProduct>(sprite.get()), material->getName(), 0))
        project->getUIController()->updateUserInterface(true, true);
}

} // namespace quillo
