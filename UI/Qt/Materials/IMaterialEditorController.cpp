/*
 * Builds the material editing sheet and connects its controls to a preview material, which stays
 * the working copy until the user accepts. The constructor builds the widgets and then has awake()
 * load the material into them, so the setters can rely on both. A user action runs a setter that
 * checks m_bAllowsEdit, changes the Ogre material under CXOgreLockGuard, writes the accepted value
 * back to the controls and refreshes the preview once the lock is released. The static conversion
 * helpers translate between Ogre's values and what sliders, fields and the blend list can show.
 * Accepting settles the name first, then exports the preview material as a script and hands it to
 * the library commands under the material's id; cancelling exports nothing.
 */
#include "UI/Qt/Materials/IMaterialEditorController.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/Model/Products/CMultiValue.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Materials/ITextureCatalog.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr double kPi = 3.14159265358979323846;

// True when the unit multiplies its texture with the current colour and doubles the result. Both
// "Normal" and "Bright" use the factors ONE/ZERO, so this colour operation is what tells them
// apart.
bool isDoubled(const Ogre::TextureUnitState* unit) {
    const Ogre::LayerBlendModeEx& mode = unit->getColourBlendMode();
    return mode.operation == Ogre::LBX_MODULATE_X2 && mode.source1 == Ogre::LBS_TEXTURE &&
           mode.source2 == Ogre::LBS_CURRENT;
}

// The colour well keeps 16 bits a channel, so 0.996 comes back as 0.99600x: alphas are told
// apart to a thousandth, as the well shows them.
bool isTransparentAlpha(float alpha) {
    // The comparison includes the threshold itself, so an alpha equal to kOpaqueAlpha counts as
    // transparent. The 1e-6 absorbs the difference between the float constant widened to double
    // and the rounded decimal.
    return std::round(double(alpha) * 1000.0) / 1000.0 <= double(IMaterialEditorController::kOpaqueAlpha) + 1e-6;
}

QColor toColor(const Ogre::ColourValue& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

// Gives the category part of a full name: "a/b/c" yields "a/b". A name without a slash has no
// category and yields an empty string, which callers test for.
std::string withoutLastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Counterpart of withoutLastComponent: "a/b/c" yields "c", but a name without a slash comes back
// whole instead of empty.
std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// buildControls() has to come before awake(), which fills and disables the widgets made there.
// inspectingProject may be null; the length fields then take their unit from the settings.
IMaterialEditorController::IMaterialEditorController(const std::string& materialId, const std::string& materialFullName,
                                                     CProject* inspectingProject, bool newMaterial,
                                                     bool removeTexturesByCancel, QWidget* parent)
    : IBaseMaterialEditorController(parent), m_materialId(materialId), m_materialFullName(materialFullName),
      m_inspectingProject(inspectingProject), m_bNewMaterial(newMaterial), m_bRemoveTextures(removeTexturesByCancel) {
    setObjectName("MaterialEditor");
    setWindowTitle(QString::fromStdString(CXLocalizedString("Edit Material")));
    buildControls();
    awake();
}

// --- Tables ---

int IMaterialEditorController::blendMethodTag(Ogre::SceneBlendFactor source, Ogre::SceneBlendFactor dest, bool doubled) {
    using F = Ogre::SceneBlendFactor;
    // The doubled flag matters only for this pair of rules. ONE/ONE is listed under the same tags
    // as ONE/ZERO, although changeBlendMethod() writes only ONE/ZERO for them.
    if (source == F::SBF_ONE && (dest == F::SBF_ZERO || dest == F::SBF_ONE))
        return doubled ? 2 : 1;
    if (source == F::SBF_DEST_COLOUR && dest == F::SBF_ZERO)
        return 1;
    if (source == F::SBF_DEST_COLOUR && dest == F::SBF_SOURCE_COLOUR)
        return 2;
    if (source == F::SBF_SOURCE_COLOUR && dest == F::SBF_ONE_MINUS_SOURCE_COLOUR)
        return 3;
    if (source == F::SBF_SOURCE_ALPHA && dest == F::SBF_ONE_MINUS_SOURCE_ALPHA)
        return 4;
    // No list entry matches these factors. QComboBox::findData(-1) then finds nothing and returns
    // -1, and setting that index leaves the list without a selection.
    return -1;
}

// Maps the slider to a scale that is symmetric around 1: position 10 gives 1 + 10/10 = 2, and -10
// gives 1 / (1 + 10/10) = 0.5. The slider's ends at 90 and -90 therefore give 10 and 0.1.
float IMaterialEditorController::scaleForSliderPosition(double position) {
    const double p = std::ceil(position);
    if (p > 0)
        return float(1.0 + p / 10.0);
    if (p < 0)
        return float(1.0 / (1.0 + std::fabs(p) / 10.0));
    return 1.0f;
}

// Inverse of scaleForSliderPosition(): 2.0 gives 10 and 0.5 gives 10 * (1 - 2) = -10. Truncation
// pulls values between two steps toward the neutral 0, so 1.55 lands on 5. A scale that is zero,
// negative or not finite also gives 0, which keeps the division below defined.
int IMaterialEditorController::sliderPositionForScale(float scale) {
    if (!std::isfinite(scale) || scale <= 0.0f)
        return 0;
    if (scale > 1.0f)
        return int(std::trunc(10.0 * (double(scale) - 1.0)));
    if (scale < 1.0f)
        return int(std::trunc(10.0 * (1.0 - 1.0 / double(scale))));
    return 0;
}

// Brings whole degrees into -180..180, the range of the rotation slider: 270 becomes -90, -270
// becomes 90 and 540 becomes 180. The remainder keeps the sign of its operand in C++, hence the
// two separate corrections. Both 180 and -180 are left as they are.
int IMaterialEditorController::normalisedDegrees(int degrees) {
    int d = degrees % 360;
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

// --- Layout and opening ---

void IMaterialEditorController::buildControls() {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(makePreviewColumn(), 1);
    auto* right = new QVBoxLayout();
    auto* form = new QFormLayout();
    m_materialNameField = new QLineEdit(this);
    m_materialNameField->setObjectName("materialName");
    form->addRow(QString::fromStdString(CXLocalizedString("Name:")), m_materialNameField);
    // The loop index goes to setColor() as the colour's identity and is compared there with
    // kAmbient, kDiffuse and kSpecular, so the order of these titles must follow those constants.
    const char* colourTitles[] = {"Ambient:", "Diffuse:", "Specular:", "Self-illumination:"};
    for (int which = 0; which < 4; ++which) {
        m_colors[which] = new IColorWell(this);
        m_colors[which]->setObjectName(QString("color%1").arg(which));
        m_colors[which]->setAction([this, which](IColorWell* well) { setColor(which, well->color()); });
        form->addRow(QString::fromStdString(CXLocalizedString(colourTitles[which])), m_colors[which]);
    }
    auto* shineRow = new QHBoxLayout();
    m_shine = new QLineEdit(this);
    m_shineStepper = new IStepper(this);
    m_shineStepper->setRange(0.0, 128.0);
    m_shineStepper->setIncrement(1.0);
    shineRow->addWidget(m_shine);
    shineRow->addWidget(m_shineStepper);
    QObject::connect(m_shine, &QLineEdit::editingFinished, this, [this] { setShininess(m_shine->text().toFloat()); });
    m_shineStepper->setAction([this](IStepper* stepper) { setShininess(float(stepper->value())); });
    form->addRow(QString::fromStdString(CXLocalizedString("Shininess:")), shineRow);

    auto* reflectionRow = new QHBoxLayout();
    m_reflectionSlider = new QSlider(Qt::Horizontal, this);
    m_reflectionSlider->setRange(0, 100);
    m_reflection = new QLineEdit(this);
    reflectionRow->addWidget(m_reflectionSlider, 1);
    reflectionRow->addWidget(m_reflection);
    // Connected to the release, not to each value change, so a drag runs the rename and the
    // compile once. The texture sliders below react while they move.
    QObject::connect(m_reflectionSlider, &QSlider::sliderReleased, this,
                     [this] { setReflectionWithValue(m_reflectionSlider->value()); });
    QObject::connect(m_reflection, &QLineEdit::editingFinished, this,
                     [this] { setReflectionWithValue(m_reflection->text().toInt()); });
    form->addRow(QString::fromStdString(CXLocalizedString("Reflection:")), reflectionRow);

    m_blendMethod = new QComboBox(this);
    const char* blendTitles[] = {"Normal", "Bright", "Inverse", "Transparent"};
    // The tag is stored as item data because rows start at 0 and tags at 1. Handlers and lookups
    // use the data, so they don't depend on the row order.
    for (int tag = 1; tag <= 4; ++tag)
        m_blendMethod->addItem(QString::fromStdString(CXLocalizedString(blendTitles[tag - 1])), tag);
    // activated is emitted for a user's choice only, so initControlsWithMaterial() can set the
    // index without starting another blend change.
    QObject::connect(m_blendMethod, &QComboBox::activated, this,
                     [this](int row) { changeBlendMethod(m_blendMethod->itemData(row).toInt()); });
    form->addRow(QString::fromStdString(CXLocalizedString("Blending:")), m_blendMethod);

    auto* scaleRow = new QHBoxLayout();
    m_textureScaleSlider = new QSlider(Qt::Horizontal, this);
    m_textureScaleSlider->setRange(-90, 90);
    m_textureScale = new QLineEdit(this);
    scaleRow->addWidget(m_textureScaleSlider, 1);
    scaleRow->addWidget(m_textureScale);
    // valueChanged also fires when code moves the slider, which is why initTextureScaleControls()
    // blocks its signals. The slider passes itself as the source so that only the text field is
    // rewritten.
    QObject::connect(m_textureScaleSlider, &QSlider::valueChanged, this, [this](int position) {
        const float scale = scaleForSliderPosition(position);
        if (setTextureScaleWithValue(scale))
            initTextureScaleControls(scale, m_textureScaleSlider);
    });
    QObject::connect(m_textureScale, &QLineEdit::editingFinished, this, [this] {
        bool parsed = false;
        // Text that doesn't parse reads as 0 and would clamp to 0.1, so the parsed flag decides
        // whether the result is used. The bounds equal the slider's ends. Passing nullptr
        // afterwards rewrites the field as well, so a typed 50 turns into 10 on screen.
        const float scale = std::clamp(m_textureScale->text().toFloat(&parsed), 0.1f, 10.0f);
        if (parsed && setTextureScaleWithValue(scale))
            initTextureScaleControls(scale, nullptr);
    });
    form->addRow(QString::fromStdString(CXLocalizedString("Texture scale:")), scaleRow);

    auto* rotateRow = new QHBoxLayout();
    m_textureRotateSlider = new QSlider(Qt::Horizontal, this);
    m_textureRotateSlider->setRange(-180, 180);
    m_textureRotate = new QLineEdit(this);
    rotateRow->addWidget(m_textureRotateSlider, 1);
    rotateRow->addWidget(m_textureRotate);
    QObject::connect(m_textureRotateSlider, &QSlider::valueChanged, this, [this](int degrees) {
        if (setTextureRotateWithValue(float(degrees)))
            initTextureRotateControls(degrees, m_textureRotateSlider);
    });
    QObject::connect(m_textureRotate, &QLineEdit::editingFinished, this, [this] {
        bool parsed = false;
        // Normalising before use lets the field take any whole angle while the slider stays in
        // range: a typed 270 is applied and shown as -90.
        const int degrees = normalisedDegrees(m_textureRotate->text().toInt(&parsed));
        if (parsed && setTextureRotateWithValue(float(degrees)))
            initTextureRotateControls(degrees, nullptr);
    });
    form->addRow(QString::fromStdString(CXLocalizedString("Texture rotation:")), rotateRow);

    auto* tileRow = new QHBoxLayout();
    m_tileWidth = new QLineEdit(this);
    m_tileWidth->setObjectName("tileWidth");
    m_tileWidthStepper = new IStepper(this);
    m_tileHeight = new QLineEdit(this);
    m_tileHeight->setObjectName("tileHeight");
    m_tileHeightStepper = new IStepper(this);
    m_tileAspectRatioButton = new QToolButton(this);
    m_tileAspectRatioButton->setObjectName("tileAspectLock");
    m_tileAspectRatioButton->setCheckable(true);
    m_tileAspectRatioButton->setChecked(true);
    m_tileAspectRatioButton->setText(QString::fromUtf8("\u26D3"));
    // The initial setChecked() above runs before this connection and so doesn't touch
    // m_bTileAspectLock. The member is what counts: updateTileSizeControls() later sets the button
    // from it.
    QObject::connect(m_tileAspectRatioButton, &QToolButton::toggled, this, [this](bool on) { m_bTileAspectLock = on; });
    // Reads a length in the unit the user sees: the project's default metric if there is a
    // project, otherwise the one in the settings, otherwise metres. The result is false when the
    // text is no length, and the callers then restore the displayed size.
    const auto parseLength = [this](QLineEdit* field, float& metres) {
        const CSettings* settings = CSettings::getSingleton();
        const EMetric metric = m_inspectingProject ? m_inspectingProject->getDefaultMetricIndex()
                                                   : (settings ? settings->APGetMeasurementUnits() : METERS);
        return CMetrics::metricStrToNativeUnits(field->text().toStdString(), metric, &metres);
    };
    QObject::connect(m_tileWidth, &QLineEdit::editingFinished, this, [this, parseLength] {
        float metres = 0;
        if (parseLength(m_tileWidth, metres))
            setTileWidthValue(metres);
        else
            updateTileSizeControls();
    });
    QObject::connect(m_tileHeight, &QLineEdit::editingFinished, this, [this, parseLength] {
        float metres = 0;
        if (parseLength(m_tileHeight, metres))
            setTileHeightValue(metres);
        else
            updateTileSizeControls();
    });
    m_tileWidthStepper->setAction([this](IStepper* stepper) { setTileWidthValue(float(stepper->value())); });
    m_tileHeightStepper->setAction([this](IStepper* stepper) { setTileHeightValue(float(stepper->value())); });
    tileRow->addWidget(m_tileWidth);
    tileRow->addWidget(m_tileWidthStepper);
    tileRow->addWidget(m_tileAspectRatioButton);
    tileRow->addWidget(m_tileHeight);
    tileRow->addWidget(m_tileHeightStepper);
    form->addRow(QString::fromStdString(CXLocalizedString("Tile size:")), tileRow);
    right->addLayout(form);
    right->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    m_okButton->setObjectName("okButton");
    cancel->setObjectName("cancelButton");
    QObject::connect(m_okButton, &QPushButton::clicked, this, [this] { acceptItemEdit(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { declineItemEdit(); });
    QObject::connect(help, &QPushButton::clicked, this, [] { IAppDelegate::showHelpWithAnchor("materials_editing_html"); });
    right->addWidget(buttons);
    layout->addLayout(right, 1);
    // clicked is emitted for user clicks but not by setChecked(), so awake() can tick the box
    // without setHasTexture() reapplying or removing textures.
    QObject::connect(m_chkHasTexture, &QCheckBox::clicked, this, [this](bool on) { setHasTexture(on); });
}

// Loads the material in a fixed order: the preview copy comes first because previewMaterial() is
// read from then on, and the texture box is set before initControlsWithMaterial(), whose tile size
// step reads it. Locking the controls comes last, so it overrides whatever was enabled on the way.
void IMaterialEditorController::awake() {
    awakeFromNib();
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    const bool exists = organizer && organizer->getMaterialById(m_materialId);
    m_bAllowsEdit = exists && CMaterialOrganizer::isMaterialEditable(m_materialId);
    if (exists) {
        m_textureCatalog->setLoadTexturesFormUserTempDirectory(organizer->isImportedTempMaterial(m_materialId));
        initPreviewMaterialWithMaterialId(m_materialId);
        const Ogre::MaterialPtr material = previewMaterial();
        const std::string texture = getTextureName(material);
        bool found = false;
        if (!texture.empty()) {
            // The category must be shown before the cell is looked up in it. For "a/b/c" the
            // category is "a/b" and the cell name starts one character past it, after the slash. A
            // texture name without a category leaves found false.
            changeTexCategory(withoutLastComponent(texture));
            const std::string category = withoutLastComponent(texture);
            found = !category.empty() && m_textureCatalog->selectCellWithName(texture.substr(category.size() + 1));
        }
        m_textureCatalog->setEnabled(true);
        m_chkHasTexture->setChecked(found);
        updateTextureControlsEnability(found);
        initControlsWithMaterial(material);
    }
    // Also covers a material that doesn't exist, since m_bAllowsEdit is false then too. The OK
    // button is disabled with the rest, while Cancel stays available.
    if (!m_bAllowsEdit) {
        m_materialNameField->setReadOnly(true);
        for (IColorWell* well : m_colors)
            well->setEnabled(false);
        for (QWidget* control : std::initializer_list<QWidget*>{m_shine, m_shineStepper, m_reflectionSlider, m_reflection,
                                                                m_chkHasTexture, m_textureCatalog, m_okButton})
            control->setEnabled(false);
        for (QAbstractButton* button : m_meshSelectMatrix->buttons())
            button->setEnabled(false);
        updateTextureControlsEnability(false);
    }
    // Only the last part of the name is editable; setMaterialName() puts the category back in
    // front.
    m_materialNameField->setText(QString::fromStdString(lastComponent(m_materialFullName)));
}

void IMaterialEditorController::updateTextureControlsEnability(bool on) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_textureScaleSlider, m_textureScale, m_textureRotateSlider,
                                                            m_textureRotate, m_blendMethod, m_tileWidth, m_tileHeight,
                                                            m_tileWidthStepper, m_tileHeightStepper,
                                                            m_tileAspectRatioButton})
        control->setEnabled(on);
}

// Refreshes every control from the material's state. It also runs after ambient and blend changes,
// because those alter several displayed values at once. Colours, shininess and texture values are
// read only if the first technique has exactly one pass; otherwise the colour wells and shininess
// stay as they are and the other controls get the defaults below.
void IMaterialEditorController::initControlsWithMaterial(const Ogre::MaterialPtr& material) {
    if (!material)
        return;
    toggleMesh();
    // Starting guess, used when no "Reflection" unit gives a definite strength: 30 percent if the
    // organizer says the name belongs to a reflected material, else 0.
    float reflection = CMaterialOrganizer::isReflectedMaterial(material->getName()) ? 0.3f : 0.0f;
    float rotation = 0.0f, scale = 1.0f;
    Ogre::SceneBlendFactor source = Ogre::SBF_ONE, dest = Ogre::SBF_ZERO;
    bool doubled = false;
    {
        // Blend factors, scale, rotation and reflection are copied to locals under the lock, so
        // the calls that follow the block, which also refresh the preview, run without it.
        CXOgreLockGuard lock;
        Ogre::Technique* technique = material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
        if (technique && technique->getNumPasses() == 1) {
            const Ogre::Pass* pass = technique->getPass(0);
            m_colors[kAmbient]->setColor(toColor(pass->getAmbient()));
            m_colors[kDiffuse]->setColor(toColor(pass->getDiffuse()));
            m_colors[kSpecular]->setColor(toColor(pass->getSpecular()));
            m_colors[kIllumination]->setColor(toColor(pass->getSelfIllumination()));
            m_shine->setText(QString::number(pass->getShininess()));
            m_shineStepper->setValue(pass->getShininess());
            source = pass->getSourceBlendFactor();
            dest = pass->getDestBlendFactor();
            bool reflectionFound = false, textureFound = false;
            // The first unit named "Reflection" gives the reflection and the first other unit
            // gives the texture values; later units of either kind are ignored.
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                if (!reflectionFound && unit->getName() == "Reflection") {
                    reflectionFound = true;
                    const Ogre::LayerBlendModeEx& mode = unit->getColourBlendMode();
                    // LBX_SOURCE1 shows one source unmixed, so it reads as full reflection. A
                    // manual blend carries its strength in the factor: 0.4 is shown as 40. Other
                    // operations keep the starting guess.
                    if (mode.operation == Ogre::LBX_SOURCE1)
                        reflection = 1.0f;
                    else if (mode.operation == Ogre::LBX_BLEND_MANUAL)
                        reflection = float(mode.factor);
                } else if (!textureFound && unit->getName() != "Reflection") {
                    textureFound = true;
                    scale = unit->getTextureUScale();
                    // setTextureRotateWithValue() passes angles on as 0 to 2 pi, so -90 may come
                    // back as 270 and has to be folded into the slider's range again.
                    rotation = float(normalisedDegrees(int(std::lround(unit->getTextureRotate().valueDegrees()))));
                    doubled = isDoubled(unit);
                }
                if (reflectionFound && textureFound)
                    break;
            }
        }
    }
    initTextureRotateControls(int(rotation), nullptr);
    initTextureScaleControls(scale, nullptr);
    const int tag = blendMethodTag(source, dest, doubled);
    m_blendMethod->setCurrentIndex(m_blendMethod->findData(tag));
    // Rounding matters because the float product needn't be whole: 0.3f * 100 may fall slightly to
    // either side of 30.
    initReflectionControls(int(std::lround(reflection * 100.0f)));
    updateTileSizeControls();
}

// More than a display update: it also renames the preview material for the reflection value and
// refreshes the preview, even when called just to fill the controls.
void IMaterialEditorController::initReflectionControls(int percent) {
    const int value = std::clamp(percent, 0, 100);
    const QSignalBlocker quiet(m_reflectionSlider);
    m_reflectionSlider->setValue(value);
    m_reflection->setText(QString::number(value));
    renamePreviewMaterialForReflection(value);
    updateMaterialInPreview();
}

// Shows the scale in the slider and the field, except in the control named by from, which the user
// is working with. nullptr updates both.
void IMaterialEditorController::initTextureScaleControls(float scale, QObject* from) {
    if (from != m_textureScale)
        m_textureScale->setText(QString::number(double(scale), 'g', 3));
    // Writing back to the slider being dragged could move it under the user's hand: position 3
    // gives 1.3f, which is slightly below 1.3 and truncates back to 2.
    if (from != m_textureScaleSlider) {
        const QSignalBlocker quiet(m_textureScaleSlider);
        m_textureScaleSlider->setValue(sliderPositionForScale(scale));
    }
}

// Same pattern as initTextureScaleControls(). The degrees are expected to be normalised already,
// since the slider would clamp larger values while the field showed them unchanged.
void IMaterialEditorController::initTextureRotateControls(int degrees, QObject* from) {
    if (from != m_textureRotate)
        m_textureRotate->setText(QString::number(degrees));
    if (from != m_textureRotateSlider) {
        const QSignalBlocker quiet(m_textureRotateSlider);
        m_textureRotateSlider->setValue(degrees);
    }
}

// Parses the displayed text, so the result has the three significant digits shown there: slider
// position -9 gives 0.526, not 0.5263.
float IMaterialEditorController::shownTextureScale() const { return m_textureScale->text().toFloat(); }

// --- Parameters ---

void IMaterialEditorController::setColor(int which, const QColor& colour) {
    // The ambient colour is special here: its alpha decides whether the material is blended,
    // whereas the other three change just their own colour.
    const Ogre::MaterialPtr material = previewMaterial();
    if (!material || !m_bAllowsEdit)
        return;
    Ogre::ColourValue value(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
    // Pure black would turn the lit material flat; the darkest kept is 0.01.
    if ((which == kDiffuse || which == kSpecular) && value.r == 0.0f && value.g == 0.0f && value.b == 0.0f)
        value = Ogre::ColourValue(0.01f, 0.01f, 0.01f, value.a);
    {
        CXOgreLockGuard lock;
        switch (which) {
        case kAmbient:
            CMaterialUtils::setMaterialAmbientColor(material, value);
            for (Ogre::Technique* technique : material->getTechniques()) {
                if (technique->getNumPasses() == 0)
                    continue;
                Ogre::Pass* pass = technique->getPass(0);
                // SBT_TRANSPARENT_ALPHA stands for SOURCE_ALPHA/ONE_MINUS_SOURCE_ALPHA and
                // SBT_REPLACE for ONE/ZERO, so the refresh below shows "Transparent" or an opaque
                // method in the blend list. Only the first pass of each technique is touched.
                pass->setSceneBlending(isTransparentAlpha(value.a) ? Ogre::SBT_TRANSPARENT_ALPHA : Ogre::SBT_REPLACE);
                CMaterialUtils::setUnsetColorOperToPass(pass, false);
            }
            break;
        case kDiffuse:
            CMaterialUtils::setMaterialDiffuseColor(material, value);
            break;
        case kSpecular:
            CMaterialUtils::setMaterialSpecularColor(material, value);
            break;
        default:
            CMaterialUtils::setMaterialIlluminationColor(material, value);
            break;
        }
    }
    // An ambient change may have switched the blending, so all controls are read again. For the
    // others the well gets value, not colour, so that a black raised to 0.01 is also displayed as
    // such.
    if (which == kAmbient)
        initControlsWithMaterial(material);
    else
        m_colors[which]->setColor(toColor(value));
    updateMaterialInPreview();
}

// The material is changed first, then field and stepper are set to the same number, whichever of
// them it came from. A value that isn't finite leaves all three untouched.
void IMaterialEditorController::setShininess(float shininess) {
    const Ogre::MaterialPtr material = previewMaterial();
    if (!material || !m_bAllowsEdit || !std::isfinite(shininess))
        return;
    {
        CXOgreLockGuard lock;
        CMaterialUtils::setMaterialShiness(material, shininess);
    }
    m_shine->setText(QString::number(shininess));
    m_shineStepper->setValue(shininess);
    updateMaterialInPreview();
}

// Clamps to 0..100 before the rename, so a typed 140 acts as 100. initReflectionControls() then
// shows the clamped number in both controls and refreshes the preview.
void IMaterialEditorController::setReflectionWithValue(int percent) {
    const Ogre::MaterialPtr material = previewMaterial();
    if (!material || !m_bAllowsEdit)
        return;
    const int value = std::clamp(percent, 0, 100);
    renamePreviewMaterialForReflection(value);
    {
        CXOgreLockGuard lock;
        material->compile();
    }
    initReflectionControls(value);
}

void IMaterialEditorController::changeBlendMethod(int tag) {
    const Ogre::MaterialPtr material = previewMaterial();
    // The upper bound matches the list's last tag; a selection without a matching entry (-1) is
    // turned away here too.
    if (tag > 4 || tag < 0 || !material || !m_bAllowsEdit)
        return;
    {
        CXOgreLockGuard lock;
        // Done before the loop, so that the loop walks the technique list as it stands after the
        // removal.
        CMaterialOrganizer::removeMaterialAllSchemeTechniques(material);
        for (Ogre::Technique* technique : material->getTechniques()) {
            for (Ogre::Pass* pass : technique->getPasses()) {
                // Tags above 2 act only on passes whose ambient alpha is transparent. An opaque
                // pass keeps its blending, and the refresh at the end sets the list back to what
                // the material really uses.
                const bool transparent = isTransparentAlpha(pass->getAmbient().a);
                if (tag == 1 || tag == 2) {
                    pass->setSceneBlending(Ogre::SBF_ONE, Ogre::SBF_ZERO);
                    CMaterialUtils::setUnsetColorOperToPass(pass, tag == 2);
                } else if (transparent) {
                    if (tag == 4)
                        pass->setSceneBlending(Ogre::SBF_SOURCE_ALPHA, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
                    else
                        pass->setSceneBlending(Ogre::SBF_ONE, Ogre::SBF_ZERO);
                    CMaterialUtils::setUnsetColorOperToPass(pass, false);
                }
                // Pass::isTransparent() is derived from the blend factors, so this must follow
                // setSceneBlending(). ONE/ZERO turns depth writing on; alpha blending turns it
                // off, so that surfaces behind can still show through.
                pass->setDepthWriteEnabled(!pass->isTransparent());
            }
        }
        CMaterialOrganizer::convertMaterialToCompatible(material, true);
    }
    initControlsWithMaterial(material);
    updateMaterialInPreview();
}

void IMaterialEditorController::setHasTexture(bool on) {
    m_textureCatalog->setEnabled(true);
    updateTextureControlsEnability(on);
    const Ogre::MaterialPtr material = previewMaterial();
    if (on) {
        // Switching on reapplies the catalogue's current selection. With nothing selected the
        // material stays unchanged until the user picks a texture.
        const std::string selected = m_textureCatalog->getSelectedTextureFullName();
        if (!selected.empty())
            textureCatalogDidSelectTexture(selected);
    } else if (material && m_bAllowsEdit) {
        CXOgreLockGuard lock;
        for (Ogre::Pass* pass : qualifyingPasses(material)) {
            // Runs from the last unit to the first because a removal shifts the later indices
            // down; going forward would skip the unit after each removed one. The "Reflection"
            // unit stays, so the reflection survives switching the texture off.
            for (int unit = int(pass->getNumTextureUnitStates()) - 1; unit >= 0; --unit)
                if (pass->getTextureUnitState(unit)->getName() != "Reflection")
                    pass->removeTextureUnitState(unit);
            // Ogre's pass hash depends on the textures used and serves to group passes for
            // rendering, so it is renewed after units are removed.
            pass->_recalculateHash();
        }
        material->compile();
    }
    m_textureCatalog->viewport()->update();
    updateTileSizeControls();
    updateMaterialInPreview();
}

// Returns false if nothing was applied, which tells the signal handlers not to copy the rejected
// value into the other control.
bool IMaterialEditorController::setTextureScaleWithValue(float scale) {
    const Ogre::MaterialPtr material = previewMaterial();
    if (!m_chkHasTexture->isChecked() || !m_bAllowsEdit || !material || !std::isfinite(scale) || scale <= 0.0f)
        return false;
    {
        CXOgreLockGuard lock;
        CMaterialUtils::setMaterialTextureScale(material, scale);
    }
    updateMaterialInPreview();
    return true;
}

bool IMaterialEditorController::setTextureRotateWithValue(float degrees) {
    const Ogre::MaterialPtr material = previewMaterial();
    if (!m_chkHasTexture->isChecked() || !m_bAllowsEdit || !material || !std::isfinite(degrees))
        return false;
    // fmod keeps the sign, so negative angles need one full turn added: -90 degrees is -pi/2 and
    // becomes 3 pi/2, about 4.712. The result lies in 0 to 2 pi.
    double radians = std::fmod(double(degrees) * kPi / 180.0, 2.0 * kPi);
    if (radians < 0)
        radians += 2.0 * kPi;
    {
        CXOgreLockGuard lock;
        CMaterialUtils::setMaterialTextureRotation(material, float(radians));
    }
    updateMaterialInPreview();
    return true;
}

// Stored sizes are a hundredth of the size shown: a stored 0.02 means 2 metres. storeTileSize()
// applies the opposite factor, so the two must change together.
QSizeF IMaterialEditorController::tileSize(const Ogre::MaterialPtr& material) {
    const Ogre::Vector2 stored = CMaterialOrganizer::getMaterialTileSize(material);
    return QSizeF(double(stored.x) * 100.0, double(stored.y) * 100.0);
}

// Expects a preview material, which both callers check for. The attributes are read whole and
// written back with two fields changed, so the remaining ones are preserved.
void IMaterialEditorController::storeTileSize(float width, float height) {
    const Ogre::MaterialPtr material = previewMaterial();
    CXOgreLockGuard lock;
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    attributes.m_tileSizeU = width * 0.01f;
    attributes.m_tileSizeV = height * 0.01f;
    CMaterialAttributes::set(material.get(), attributes);
}

void IMaterialEditorController::setTileWidthValue(float metres) {
    const Ogre::MaterialPtr material = previewMaterial();
    if (!material || !m_bAllowsEdit)
        return;
    const QSizeF size = tileSize(material);
    const float w = float(size.width()), h = float(size.height());
    // A tile already larger than 100 m raises the limit to its own size, so editing one side
    // doesn't force the other to shrink.
    const float limit = std::max({100.0f, w, h});
    // NaN, infinite or zero sizes never reach the material: they stay within 0.01 m and the limit.
    const auto clamp = [limit](float v) { return std::isfinite(v) ? std::clamp(v, 0.01f, limit) : limit; };
    // NaN has to be caught before clamp, which would turn it into the limit; this way it keeps the
    // current width. Infinity does become the limit.
    const float width = std::isnan(metres) ? w : clamp(metres);
    // With the lock on, the height follows the old proportions: 2 x 1 with a new width of 4
    // becomes 4 x 2. The clamp wins over the ratio: 1 x 50 widened to 10 would need a height of
    // 500 and stops at 100. A width of 0 has no ratio, so the height is kept.
    const float height = m_bTileAspectLock && w > 0.0f ? clamp(width * (h / w)) : h;
    storeTileSize(width, height);
    updateTileSizeControls();
}

// Mirror of setTileWidthValue(): here the height leads and the width follows the ratio w / h.
void IMaterialEditorController::setTileHeightValue(float metres) {
    const Ogre::MaterialPtr material = previewMaterial();
    if (!material || !m_bAllowsEdit)
        return;
    const QSizeF size = tileSize(material);
    const float w = float(size.width()), h = float(size.height());
    const float limit = std::max({100.0f, w, h});
    const auto clamp = [limit](float v) { return std::isfinite(v) ? std::clamp(v, 0.01f, limit) : limit; };
    const float height = std::isnan(metres) ? h : clamp(metres);
    const float width = m_bTileAspectLock && h > 0.0f ? clamp(height * (w / h)) : w;
    storeTileSize(width, height);
    updateTileSizeControls();
}

// Shows the stored size, or 1 x 1 without a material. Since the setters end here, rejected or
// clamped input is replaced by the size actually stored.
void IMaterialEditorController::updateTileSizeControls() {
    const Ogre::MaterialPtr material = previewMaterial();
    const QSizeF size = material ? tileSize(material) : QSizeF(1, 1);
    const bool editable = m_chkHasTexture->isChecked() && m_bAllowsEdit;
    const double w = size.width(), h = size.height();
    const QLineEdit* fields[] = {m_tileWidth, m_tileHeight};
    IStepper* steppers[] = {m_tileWidthStepper, m_tileHeightStepper};
    const double values[] = {w, h};
    for (int i = 0; i < 2; ++i) {
        CControlValue<float> value;
        value.value.addValue(float(values[i]));
        // The range is widened to include the current sizes, so the stepper can hold a value
        // outside 0.01..100: a 250 m tile raises the upper end to 250, the same limit the setters
        // use.
        steppers[i]->setRange(std::min({0.01, w, h}), std::max({100.0, w, h}));
        UIUtils::updateSizeControl(const_cast<QLineEdit*>(fields[i]), steppers[i], value, m_inspectingProject);
        const_cast<QLineEdit*>(fields[i])->setReadOnly(!editable);
    }
    // Without the blocker, setChecked() could emit toggled and run the handler that writes
    // m_bTileAspectLock.
    const QSignalBlocker quiet(m_tileAspectRatioButton);
    m_tileAspectRatioButton->setChecked(m_bTileAspectLock);
}

// --- Ending ---

bool IMaterialEditorController::setMaterialName() {
    const Ogre::MaterialPtr material = previewMaterial();
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    if (!material || !organizer)
        return false;
    const std::string typed = m_materialNameField->text().trimmed().toStdString();
    std::string candidate;
    // A blank name, or one left empty by the symbol replacement, isn't an error: candidate stays
    // empty and the old full name is kept. With the category "a/b", a typed "c" gives "a/b/c".
    if (!typed.empty()) {
        const std::string name = CBaseOrganizer::trimAndReplaceForbiddenSymbols(typed);
        const std::string category = withoutLastComponent(m_materialFullName);
        if (!name.empty() && !category.empty())
            candidate = category + "/" + name;
    }
    if (!candidate.empty() && candidate != m_materialFullName) {
        // Finding the material itself under the new name is fine, hence the comparison of ids. The
        // alert runs before the lock below is taken, so the lock isn't held while the user
        // answers.
        const Ogre::MaterialPtr owner = organizer->getMaterialByLegacyName(candidate);
        // A sibling's name would make the panel select the other material; refused, the sheet stays.
        if (owner && owner->getName() != m_materialId) {
            IAlertQuestion question;
            question.critical = true;
            question.message = CXLocalizedString("Material already exists");
            question.informative = CXLocalizedString("Please choose another name.");
            IAlert::run(this, question);
            return false;
        }
        CXOgreLockGuard lock;
        CMaterialOrganizer::addOrReplaceMaterialName(material, candidate, &m_materialFullName, false);
        m_materialNameField->setText(QString::fromStdString(lastComponent(candidate)));
    }
    // The new name goes into its own member because acceptItemEdit() still passes
    // m_materialFullName to the library command. The guid is built from the new name and the
    // unchanged id.
    m_materialNewFullName = candidate.empty() ? m_materialFullName : candidate;
    m_materialNewPrefixGuid = CMaterialObjectGuidHelper::createMaterialFullNameGuid(m_materialNewFullName, m_materialId);
    return true;
}

bool IMaterialEditorController::acceptItemEdit() {
    if (!m_bAllowsEdit)
        return false;
    // Moving the focus makes a line edit that is still being edited emit editingFinished, so its
    // text reaches the preview material before the export.
    m_okButton->setFocus();
    const Ogre::MaterialPtr material = previewMaterial();
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    // The name must be settled before the export, because it is set on the material being
    // exported. A refused name ends here and leaves the sheet open.
    if (!material || !organizer || !setMaterialName())
        return false;
    std::string script;
    CLibraryCommands* commands = organizer->getUndoCommands();
    bool applied = false;
    {
        CXOgreLockGuard lock;
        // The order of the operands matters: the export fills script, and only if that succeeds
        // and commands exist is the script passed on.
        applied = organizer->exportMaterialToString(material, script) && commands &&
                  commands->setMaterialScript(m_materialId, m_materialFullName, script, "", "Edit Material");
    }
    // The undo step is named only after a command went through, so a failed one doesn't rename an
    // earlier step.
    if (applied)
        if (CUndoStack* undo = organizer->getUndoManager())
            undo->setActionName(m_bNewMaterial ? "Add Material" : "Edit Material");
    // The result code lets the caller tell an accepted new material from an edited one.
    done(m_bNewMaterial ? kOkNewMaterial : kOk);
    return true;
}

// Closes without exporting, so the changes made to the preview material aren't sent to the library
// commands. For a new material the undo step is still named, as on acceptance.
void IMaterialEditorController::declineItemEdit() {
    if (m_bNewMaterial)
        if (CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer())
            if (CUndoStack* undo = organizer->getUndoManager())
                undo->setActionName("Add Material");
    done(kCancel);
}

} // namespace quillo
