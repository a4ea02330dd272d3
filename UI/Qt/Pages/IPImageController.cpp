/*
 * Lets the user inspect and edit the selected picture: its file, size, opacity, rotation and
 * flips. updateControls collects the selection's values through a visitor and loads them into the
 * widgets, with locks deciding which ones can be edited. In the other direction, the handlers look
 * up an entry of the actions() table by name and send it through Kit, except that rotation and
 * replacing the image call the project's commands directly.
 */
#include "UI/Qt/Pages/IPImageController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Library/I2DRepresentationCatalog.h"
#include "UI/Qt/Pages/IImageViewWithDrop.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

// The table's entries and rotateWithValue share this identification, so size, flip and rotation
// commands are all addressed to the same group.
constexpr auto kGroup = EMultiIdentification(25);

// The names passed here must match the table's strings exactly; the compiler can't check them, so
// rename both sides together.
const Kit::Action& act(const char* name) { return Kit::action(IPImageController::actions(), name); }

// The one selected plan picture, null for any other selection.
CObjPointer<CImage> selectedPicture(CProject* project) {
    // dynamic_cast gives null for a product of another type as well as for a null product, so
    // callers need just one test.
    return CObjPointer<CImage>(dynamic_cast<CImage*>(Kit::onlySelectedProduct(project)));
}

} // namespace

const IObjectPageKit::Table& IPImageController::actions() {
    // Built on the first call and kept for the program's life, so references to the table stay
    // valid.
    static const Kit::Table kTable = {
        {"setImageWidth", kGroup, 85},
        {"setImageHeight", kGroup, 87},
        {"setImageOriginalSize", kGroup, 104},
        {"setImageOpacity", kGroup, 96},
        // The height stays locked with the size.
        {"setImageLock", kGroup, 78, 7, 4},
        {"setImageMaintainAspectRatio", kGroup, 79},
        {"flipX", kGroup, 145},
        {"flipY", kGroup, 146},
        {"flipSides", kGroup, 147},
        {"rotate", kGroup, 93},
    };
    return kTable;
}

IPImageController::IPImageController(QWidget* parent) : IInspectorSubviewWithRotation(parent) {
    setObjectName("InspectorImagePage");
    auto* column = new QVBoxLayout(this);
    m_userImageView = new IImageViewWithDrop;
    m_userImageView->setObjectName("ImagePicture");
    m_userImageView->setTextColor(Qt::white);
    column->addWidget(m_userImageView, 0, Qt::AlignHCenter);
    QGridLayout* grid = Kit::pageGrid();
    // The rows below are counted from the returned one. If it were 4, the original size button
    // would be in row 4, rotation would start in row 5, opacity would be in row 7 and its slider
    // in row 8.
    const int next = addSizeRows(grid, 0, "Image", {Size::Width, Size::Height});
    m_imageOriginalSizeButton = Kit::button("ImageOriginalSize", Kit::tr("Original Size"));
    grid->addWidget(m_imageOriginalSizeButton, next, 1, 1, 2);
    Kit::addRotationRow(this, grid, next + 1, "ImageRotation");
    m_imageOpacity = Kit::field("ImageOpacity");
    m_imageOpacityStepper = new IStepper;
    m_imageOpacityStepper->setRange(0, 100);
    m_imageOpacityStepper->setIncrement(1);
    Kit::addSizeRow(grid, next + 3, Kit::tr("Opacity:"), m_imageOpacity, m_imageOpacityStepper);
    m_imageOpacitySlider = Kit::slider("ImageOpacitySlider", 0, 100);
    grid->addWidget(m_imageOpacitySlider, next + 4, 1, 1, 2);
    column->addLayout(grid);
    column->addLayout(Kit::flipButtons(this, "Image", m_flipButtons, [this](int which) { flip(which); }));
    column->addStretch(1);

    m_userImageView->setAction([this] { setImageAction(); });
    // The size fields, their steppers and the two check boxes are not created in this constructor
    // itself, so these bindings have to stay after addSizeRows.
    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setImageWidth(s); });
    Kit::bindLength(this, m_height, m_heightStepper, [this](QWidget* s) { setImageHeight(s); });
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setImageLock(); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setImageMaintainAspectRatio(); });
    connect(m_imageOriginalSizeButton, &QPushButton::clicked, this, [this] { setImageOriginalSize(); });
    // The field, the stepper and the slider each pass themselves along, because setImageOpacity
    // picks its source by comparing that pointer.
    bindTextField(m_imageOpacity, [this] { setImageOpacity(m_imageOpacity); });
    m_imageOpacityStepper->setAction([this](IStepper* s) { setImageOpacity(s); });
    Kit::bindSlider(this, m_imageOpacitySlider, [this] { setImageOpacity(m_imageOpacitySlider); });
}

// Matches by pointer. Steppers, the slider and the check boxes fall through to 0.
int IPImageController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_height)
        return 5;
    if (control == m_rotate)
        return 4;
    if (control == m_imageOpacity)
        return 13;
    return 0;
}

void IPImageController::updateControls() {
    CProject* project = inspectingProject();
    CImageInfoCollectorVisitor c;
    c.visitForInspector(project);
    const bool L = Kit::blocks(c.m_locked);
    const CObjPointer<CImage> picture = selectedPicture(project);
    QImage shown;
    // The preview needs exactly one picture with one non-empty path. If the file can't be read,
    // the image stays null, which clears the view and also turns off changing the image through
    // it.
    if (picture && c.m_imagePath.isSingle() && !c.m_imagePath.getValue().empty()) {
        QImageReader reader(QString::fromStdString(c.m_imagePath.getValue()));
        if (reader.canRead())
            shown = reader.read();
    }
    m_userImageView->setUserImage(shown);
    m_userImageView->allowChangeImage(!shown.isNull());
    // A locked picture blocks everything, while a size lock blocks just the size. With the size
    // locked but the picture not, width and height are blocked, yet the lock box below is given L
    // alone and so can still release the size.
    const bool sizes = L || Kit::blocks(c.m_sizeLocked);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, sizes), project);
    UIUtils::updateSizeControl(m_height, m_heightStepper, Kit::value(c.m_height, sizes), project);
    Kit::limitStepper(this, m_width, m_widthStepper);
    Kit::limitStepper(this, m_height, m_heightStepper);
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    UIUtils::updateSliderControl(m_imageOpacity, m_imageOpacityStepper, m_imageOpacitySlider,
                                 Kit::value(c.m_opacityPercent, L), PERCENT, DEFAULT_PRECISION);
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, L));
    // Restoring the original size changes the dimensions, so it obeys both locks; the flips below
    // depend on the picture's own lock alone.
    m_imageOriginalSizeButton->setEnabled(!L && Kit::flipEnabled(c.m_sizeLocked));
    enableFlips(Kit::flipEnabled(c.m_locked));
}

void IPImageController::rotateWithValue(float radians) {
    if (CProject* project = inspectingProject())
        project->getCommands(true)->rotateSelectionWithPreferredMultiId(kGroup, radians);
}

void IPImageController::setImageWidth(QWidget* sender) { Kit::sendLength(this, act("setImageWidth"), sender); }
void IPImageController::setImageHeight(QWidget* sender) { Kit::sendLength(this, act("setImageHeight"), sender); }
void IPImageController::setImageOriginalSize() { Kit::sendInt(this, act("setImageOriginalSize"), -1); }

void IPImageController::setImageOpacity(QWidget* sender) {
    double percent = 0;
    // The slider and the stepper both run from 0 to 100 and are taken as they are, so 40 is sent
    // as 40. The field's text has to be converted first, and if that fails nothing is sent.
    if (sender == m_imageOpacitySlider)
        percent = m_imageOpacitySlider->value();
    else if (sender == m_imageOpacityStepper)
        percent = m_imageOpacityStepper->value();
    else if (!controlValueToNativeUnits(m_imageOpacity, &percent, PERCENT))
        return;
    Kit::sendFloat(this, act("setImageOpacity"), float(percent));
}

void IPImageController::setImageLock() { Kit::sendLock(this, act("setImageLock"), m_sizeLock); }
void IPImageController::setImageMaintainAspectRatio() {
    Kit::sendInt(this, act("setImageMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPImageController::flip(int which) {
    // 0 flips along X, 1 along Y, and any other index means the sides.
    Kit::sendInt(this, act(which == 0 ? "flipX" : which == 1 ? "flipY" : "flipSides"), 1);
}

void IPImageController::setImageAction() {
    QString path;
    // A dropped image takes precedence, and its name is fetched before the image is detached.
    // Without a drop the user is asked for a file.
    if (m_userImageView->hasDroppedImage()) {
        path = m_userImageView->detachUserImageName();
        m_userImageView->detachUserImage();
    } else {
        path = getImagePathFromUser(this);
    }
    // A picture that came without a file has nothing to import.
    CProject* project = inspectingProject();
    const CObjPointer<CImage> picture = selectedPicture(project);
    if (path.isEmpty() || !picture)
        return;
    QImageReader reader(path);
    // The reader's size is checked without decoding the pixels, so a picture of unacceptable
    // dimensions is turned away before it is loaded or imported.
    if (!reader.canRead() || !I2DRepresentationCatalog::isAcceptablePictureSize(reader.size()))
        return;
    // The refresh follows only a successful import and brings the new picture into the interface.
    if (project->getCommands(true)->setNewImage(picture, path.toStdString()))
        project->getUIController()->updateUserInterface(true, true);
}

} // namespace quillo
