/*
 * Builds the preferences pane for 3D drawing, fills it from CSettings and writes it back when the
 * preferences are applied. The constructor only makes the controls, some with provisional ranges;
 * updateControls gives them the stored values and the limits the settings report. One list of
 * light counts serves both shadow techniques, so the pane remembers a count for each and swaps
 * them when the technique changes. Applying first compares the shadow controls with the stored
 * settings, then stores the new values, and asks the application delegate to switch the technique
 * only if that comparison found a difference.
 */
#include "UI/Qt/App/IAP3DController.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/ICustomColors.h"

#include <OgreMaterialManager.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

// A stored count is selected by exact match with these numbers or with kUnlimitedLights; another
// one, such as 10, leaves the list without a selection.
constexpr int kLightCounts[] = {2, 4, 8, 12, 16, 32};
constexpr int kUnlimitedLights = 0;
// Stands in for a stored "unlimited" under shadow maps, where that entry is disabled. It has to be
// one of kLightCounts to be selectable.
constexpr int kDefaultShadowMapLights = 8;
// Beyond any renderer's sample count; a larger answer of the driver is taken as this.
constexpr int64_t kMostSamples = 64;

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The slider has no parent yet; it gets one through the layout it is added to. Each whole number
// is one tick and one step unless the caller sets other steps.
QSlider* slider(const char* name, int minimum, int maximum) {
    auto* control = new QSlider(Qt::Horizontal);
    control->setObjectName(QLatin1String(name));
    control->setRange(minimum, maximum);
    control->setTickPosition(QSlider::TicksBelow);
    control->setTickInterval(1);
    control->setPageStep(1);
    return control;
}

QLabel* infoLabel(const char* name, const char* text) {
    auto* label = new QLabel(localized(text));
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    // This is a copy, so the new colour shows only once it is set back on the label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ICustomColors::controlAccentColor());
    label->setPalette(palette);
    return label;
}

// Both updateControls and needRebuildShadows read the count through here. With 0 stored, the list
// shows 8 and the comparison is 8 against 8, so an untouched pane asks for no rebuild.
int storedShadowMapLights(const CSettings& settings) {
    const int count = settings.APGetShadowMapCasterLightCount();
    return count == kUnlimitedLights ? kDefaultShadowMapLights : count;
}

} // namespace

IAP3DController::IAP3DController(QWidget* parent) : IAppPreferencesSubview(parent) {
    setObjectName(QStringLiteral("3dSubview"));
    auto* form = new QFormLayout;

    m_retinaHighResCheckbox = new QCheckBox(localized("Full resolution on high-density screens"));
    m_retinaHighResCheckbox->setObjectName(QStringLiteral("retinaHighResCheckbox"));
    form->addRow(QString(), m_retinaHighResCheckbox);

    // The range stays 0 to 0 until updateControls knows the largest sample count.
    m_antialiasingMode = slider("antialiasingMode", 0, 0);
    m_antialiasingMode->setSingleStep(2);
    m_antialiasingMode->setPageStep(2);
    m_antialiasingMode->setTickInterval(2);
    form->addRow(localized("Anti-aliasing:"), m_antialiasingMode);

    // The positions 0 to 3 are cast to Ogre's TextureFilterOptions when applied: none, bilinear,
    // trilinear and anisotropic.
    m_textureFiltering = slider("textureFiltering", 0, 3);
    form->addRow(localized("Texture filtering:"), m_textureFiltering);

    m_reflectionQuality = slider("reflectionQuality", 0, kMaxReflectionQuality);
    form->addRow(localized("Reflection quality:"), m_reflectionQuality);
    m_reflectionInfo = infoLabel("reflectionInfo", "Better reflections need more video memory.");
    form->addRow(QString(), m_reflectionInfo);

    auto* techniqueView = new QWidget;
    techniqueView->setObjectName(QStringLiteral("shadowMapTechnique"));
    auto* techniqueLayout = new QHBoxLayout(techniqueView);
    techniqueLayout->setContentsMargins(0, 0, 0, 0);
    m_shadowMapTechnique = new QButtonGroup(this);
    auto* maps = new QRadioButton(localized("Shadow maps"));
    maps->setObjectName(QStringLiteral("shadowMapsRadio"));
    auto* stencil = new QRadioButton(localized("Stencil shadows"));
    stencil->setObjectName(QStringLiteral("stencilShadowsRadio"));
    // The ids are what checkedId returns in shadowMapsChosen, so the choice doesn't depend on the
    // order of the buttons.
    m_shadowMapTechnique->addButton(maps, kShadowMaps);
    m_shadowMapTechnique->addButton(stencil, kStencilShadows);
    techniqueLayout->addWidget(maps);
    techniqueLayout->addWidget(stencil);
    techniqueLayout->addStretch();
    form->addRow(localized("Shadows:"), techniqueView);

    m_shadowMapSettingsBox = new QGroupBox(localized("Shadow maps"));
    m_shadowMapSettingsBox->setObjectName(QStringLiteral("shadowMapSettingsBox"));
    auto* boxLayout = new QFormLayout(m_shadowMapSettingsBox);
    m_shadowMapQuality = slider("shadowMapQuality", 0, 3);
    boxLayout->addRow(localized("Quality:"), m_shadowMapQuality);
    form->addRow(m_shadowMapSettingsBox);

    m_shadowCastingLights = new QComboBox;
    m_shadowCastingLights->setObjectName(QStringLiteral("shadowCastingLights"));
    // The count travels as the item's data, so entries are found by number and not by their
    // translated text or position.
    for (int count : kLightCounts)
        m_shadowCastingLights->addItem(QString::fromStdString(CXFormatLocalizedString("Nearest %d", count)), count);
    m_shadowCastingLights->addItem(localized("Unlimited"), kUnlimitedLights);
    form->addRow(localized("Lights casting shadows:"), m_shadowCastingLights);
    m_shadowInfo = infoLabel("shadowInfo", "More lights casting shadows draw the 3D view more slowly.");
    form->addRow(QString(), m_shadowInfo);

    m_decreaseQualityMoving = new QCheckBox(localized("Lower the quality while the view moves"));
    m_decreaseQualityMoving->setObjectName(QStringLiteral("decreaseQualityMoving"));
    // The clicked signal comes from the user's action and not from setChecked, so filling the pane
    // in updateControls doesn't trigger this.
    connect(m_decreaseQualityMoving, &QCheckBox::clicked, this, [this] { decreaseQualityMovingChange(); });
    form->addRow(QString(), m_decreaseQualityMoving);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();

    // A change of technique toggles two buttons, one off and one on; acting on the checked one
    // alone handles it once.
    connect(m_shadowMapTechnique, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            shadowTechniqueChange();
    });
}

bool IAP3DController::shadowMapsSupported() const {
    const CSettings* settings = CSettings::getSingleton();
    return settings && settings->areShadowMapsSupported();
}

bool IAP3DController::shadowMapsChosen() const { return m_shadowMapTechnique->checkedId() == kShadowMaps; }

// Falls back to the remembered count when nothing is selected. A stored 10 is not in the list, yet
// it is returned here and so survives an apply the user made for another reason. The parameter
// matters for this fallback alone.
int IAP3DController::selectedLightCount(bool shadowMaps) const {
    if (m_shadowCastingLights->currentIndex() >= 0)
        return m_shadowCastingLights->currentData().toInt();
    return shadowMaps ? m_prevValueShadowMapCastingLights : m_prevValueStencilShadowCastingLights;
}

// For a count not in the list findData gives -1, which clears the selection.
void IAP3DController::selectLightCount(int count) {
    m_shadowCastingLights->setCurrentIndex(m_shadowCastingLights->findData(count));
}

// Disabling "Unlimited" doesn't deselect it, so callers go on to selectLightCount with the count
// of the new technique.
void IAP3DController::followTechnique(bool shadowMaps) {
    m_shadowMapSettingsBox->setVisible(shadowMaps);
    m_shadowMapQuality->setEnabled(shadowMaps);
    if (auto* model = qobject_cast<QStandardItemModel*>(m_shadowCastingLights->model()))
        if (QStandardItem* unlimited = model->item(m_shadowCastingLights->findData(kUnlimitedLights)))
            unlimited->setEnabled(!shadowMaps);
}

void IAP3DController::updateControls() {
    const CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    const bool retina = settings->isRetina();
    m_retinaHighResCheckbox->setEnabled(retina);
    m_retinaHighResCheckbox->setChecked(retina && settings->APGetHighResEnabled());

    // Clamped in 64 bits before the cast: 4294967296 becomes 64, where a plain cast to a 32-bit
    // int would give 0. A negative answer becomes 0, which disables the slider.
    const int maxSamples = int(std::clamp<int64_t>(settings->getMaxSamples(), 0, kMostSamples));
    m_antialiasingMode->setRange(0, maxSamples);
    m_antialiasingMode->setEnabled(maxSamples >= 1);
    m_antialiasingMode->setValue(std::min(settings->getFSAASamples(), maxSamples));

    m_textureFiltering->setValue(settings->APGetTextureFilterOptions());
    m_reflectionQuality->setValue(settings->APGetReflectionQuality());

    const bool supported = settings->areShadowMapsSupported();
    const bool shadowMaps = settings->APGetUseShadowMaps() && supported;
    m_shadowMapTechnique->button(kShadowMaps)->setEnabled(supported);
    // The range has to come before the value, as a slider cuts its value to the current range: a
    // stored 5 set while the maximum is still 3 would show as 3.
    m_shadowMapQuality->setRange(0, settings->areGeometryProgramsSupported() ? 5 : 3);
    m_shadowMapQuality->setValue(settings->APGetShadowMapQuality());
    // Both counts are loaded, not just the shown one, so a later change of technique finds the
    // other's stored count.
    m_prevValueShadowMapCastingLights = storedShadowMapLights(*settings);
    m_prevValueStencilShadowCastingLights = settings->APGetStencilShadowCasterLightCount();
    {
        // Showing the stored technique is no change of it.
        const QSignalBlocker blocker(m_shadowMapTechnique);
        m_shadowMapTechnique->button(shadowMaps ? kShadowMaps : kStencilShadows)->setChecked(true);
    }
    // Set by hand because the blocked signal didn't run shadowTechniqueChange, which compares the
    // next choice with this.
    m_shownShadowMaps = shadowMaps;
    followTechnique(shadowMaps);
    selectLightCount(shadowMaps ? m_prevValueShadowMapCastingLights : m_prevValueStencilShadowCastingLights);

    m_decreaseQualityMoving->setChecked(settings->APGetDecreaseMovingRenderQuality());
}

// Swaps the light counts of the two techniques. With "Unlimited" for stencil shadows and 8 for
// shadow maps, choosing shadow maps remembers 0 for stencil and selects "Nearest 8"; choosing
// stencil again brings "Unlimited" back.
void IAP3DController::shadowTechniqueChange() {
    const bool shadowMaps = shadowMapsChosen();
    if (shadowMaps == m_shownShadowMaps)
        return;
    // Has to be read before the list is changed below, while it still shows the count of the
    // technique being left.
    const int leaving = selectedLightCount(m_shownShadowMaps);
    (m_shownShadowMaps ? m_prevValueShadowMapCastingLights : m_prevValueStencilShadowCastingLights) = leaving;
    m_shownShadowMaps = shadowMaps;
    followTechnique(shadowMaps);
    selectLightCount(shadowMaps ? m_prevValueShadowMapCastingLights : m_prevValueStencilShadowCastingLights);
}

bool IAP3DController::needRebuildShadows() const {
    const CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return false;
    const bool supported = settings->areShadowMapsSupported();
    const bool chosen = shadowMapsChosen() && supported;
    // Support is applied to both sides, so shadow maps that are stored as on but not supported
    // count as off and are no change by themselves.
    if (chosen != (settings->APGetUseShadowMaps() && supported))
        return true;
    // Light count and quality matter only under shadow maps; a new count for stencil shadows alone
    // asks for no rebuild.
    return chosen && (selectedLightCount(true) != storedShadowMapLights(*settings) ||
                      m_shadowMapQuality->value() != settings->APGetShadowMapQuality());
}

int32_t IAP3DController::applyPreferences() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return 0;
    // Has to come before the setters: once they have run, the controls and the settings agree and
    // no change would be found.
    const bool rebuild = needRebuildShadows();
    if (!m_retinaHighResCheckbox->isHidden())
        settings->APSetHighResEnabled(m_retinaHighResCheckbox->isChecked());
    const bool supported = settings->areShadowMapsSupported();
    const bool shadowMaps = shadowMapsChosen() && supported;
    settings->APSetUseShadowMaps(shadowMapsChosen(), supported);
    // Only the chosen technique's count is written here; the one remembered for the other stays in
    // the pane.
    if (shadowMaps) {
        settings->APSetShadowMapQuality(m_shadowMapQuality->value());
        settings->APSetShadowMapCasterLightCount(selectedLightCount(true));
    } else {
        settings->APSetStencilShadowCasterLightCount(selectedLightCount(false));
    }
    if (CGlobals* globals = CGlobals::getSingleton())
        if (CMaterialOrganizer* organizer = globals->getMaterialOrganizer())
            organizer->removeAllSMMaterialSchemeTechniques();

    // The limit is asked for again, so the stored sample count exceeds neither what the settings
    // report now nor 64.
    const int maxSamples = int(std::clamp<int64_t>(settings->getMaxSamples(), 0, kMostSamples));
    settings->APSetFSAASamples(std::min(m_antialiasingMode->value(), maxSamples));
    settings->APSetTextureFilterOptions(m_textureFiltering->value());
    // The choice is already stored, so without a material manager only the immediate change of
    // Ogre's default is left out. The lock covers just this block and is released before the
    // delegate is called.
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr()) {
        CXOgreLockGuard lock;
        const auto filtering = static_cast<Ogre::TextureFilterOptions>(settings->APGetTextureFilterOptions());
        materials->setDefaultTextureFiltering(filtering);
    }
    settings->APSetReflectionQuality(m_reflectionQuality->value());
    settings->APSetDecreaseRenderQuality(m_decreaseQualityMoving->isChecked());
    // Comes last, when all the values of the pane are stored, so the switch doesn't run on a mix
    // of old and new settings.
    if (rebuild)
        if (IAppDelegate* delegate = IAppDelegate::sharedAppDelegate())
            delegate->switchShadowTechnique();
    return 0;
}

} // namespace quillo
