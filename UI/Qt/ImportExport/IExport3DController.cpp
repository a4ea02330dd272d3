/*
 * Builds the options of a 3D model export, keeps them in members and turns them into the option
 * masks the exporters take. Values flow in a circle: readSettings fills the members, showValues
 * copies them to the widgets, and the widgets' handlers write user changes back. The chosen format
 * selects one page of a stack and decides whether the save panel asks for a file or a folder. At
 * the end optionsOfFormat collects the bits of that format's page. The widgets must exist before
 * showValues runs, so the constructor builds the view first.
 */
#include "UI/Qt/ImportExport/IExport3DController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Plugins/Fbx/CFbxExporter.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/ImportExport/IExportOptionsSavePanel.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

using Options = CBaseExporter::Options;

QString localizedText(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

// The popup's order; what is not offered here (no writer on this system) is left out.
constexpr EExportFormatType kFormatOrder[] = {FORMAT_SKP, FORMAT_DAE, FORMAT_DAE_ZIP, FORMAT_ZAE, FORMAT_3DS,
                                              FORMAT_FBX, FORMAT_WRL, FORMAT_X3D,     FORMAT_RIB, FORMAT_OBJ,
                                              FORMAT_OBJ_ZIP, FORMAT_SCN, FORMAT_SCNZ, FORMAT_USDZ};

// These values are the page indices of the stack, so they must keep the order in which buildView
// adds its pages.
enum Page : int { kPageCommon, kPageDae, kPage3DS, kPageRib, kPageObj, kPageFbx, kPageScnUsdz };

// Variants of one format share a page, as they have the same options. A format without options
// falls to the common page.
Page pageOf(EExportFormatType format) {
    switch (format) {
    case FORMAT_DAE:
    case FORMAT_DAE_ZIP:
    case FORMAT_ZAE:
        return kPageDae;
    case FORMAT_3DS:
        return kPage3DS;
    case FORMAT_RIB:
        return kPageRib;
    case FORMAT_OBJ:
    case FORMAT_OBJ_ZIP:
        return kPageObj;
    case FORMAT_FBX:
        return kPageFbx;
    case FORMAT_SCN:
    case FORMAT_SCNZ:
    case FORMAT_USDZ:
        return kPageScnUsdz;
    default:
        return kPageCommon;
    }
}

// A format written as one file; the others are a folder the writer makes at the typed name.
bool asksForFile(EExportFormatType format) {
    // Both tests are needed: a format counts as a file only if it is written as a single one and
    // also has an extension to offer.
    return CBaseExporter::isSingleFileFormat(format) && *CBaseExporter::getFileExtension(format) != '\0';
}

// The zero sizes at both ends of the table are placeholders and are not used as a picture size.
// The first entry takes its size from the plan view and the last from the typed fields.
struct RibPreset {
    const char* title;
    unsigned width, height;
};
// Index 0 is the plan view's visible size, index 5 the typed one.
constexpr RibPreset kRibPresets[] = {{"As Current View", 0, 0},  {"Small", 512, 480},      {"Normal", 1024, 768},
                                     {"Large", 1600, 1200},      {"Very large", 3360, 2400}, {"Custom size", 0, 0}};
constexpr int kRibCustom = 5;
// Bounds stored and typed sides alike.
constexpr unsigned kMaxRibSide = 16384;

// The singleton may be null, so callers need a default for each value they read.
const CSettings* settings() { return CSettings::getSingleton(); }

Options bitIf(bool on, Options bit) { return on ? bit : 0; }

} // namespace

// Keeps the order of kFormatOrder and drops what cannot be written. Popup entries carry the format
// as data, so a dropped format does not shift the meaning of the others.
std::vector<EExportFormatType> IExport3DController::offeredFormats() {
    std::vector<EExportFormatType> formats;
    for (EExportFormatType format : kFormatOrder)
        // The RenderMan scene's writer is not of the exporter family and is always built in.
        if (CBaseExporter::isFormatAvailable(format) || format == FORMAT_RIB)
            formats.push_back(format);
    return formats;
}

// The table is read from the writer once, on first use, and then lives until the program ends, so
// the returned reference stays valid.
const std::vector<std::pair<std::string, std::string>>& IExport3DController::fbxVersions() {
    // The writer's own table: the popup offers exactly what it can write.
    static const std::vector<std::pair<std::string, std::string>> versions = [] {
        std::vector<std::pair<std::string, std::string>> table;
        CFbxExporter::getSupportedVersions(table);
        return table;
    }();
    return versions;
}

// The order matters: showValues writes to widgets made by buildView with values loaded by
// readSettings. The format comes last because choosing it turns the pages and may address the save
// panel.
IExport3DController::IExport3DController(IExportOptionsSavePanel* savePanel, IMainWindow* mainWindow, QWidget* parent)
    : QWidget(parent), m_savePanel(savePanel), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("export3DModelOptions"));
    buildView();
    readSettings();
    showValues();
    const int stored = settings() ? settings()->APGetExportFormatType() : int(FORMAT_DAE);
    const int index = m_exportFileType->findData(stored);
    // A stored format that is not offered here opens as COLLADA.
    const int chosen = index >= 0 ? index : m_exportFileType->findData(int(FORMAT_DAE));
    // Setting the index does not emit activated, so the page and the tag are set by the explicit
    // call that follows. If not even COLLADA is offered, the index is -1 and the format tag keeps
    // its initial value.
    m_exportFileType->setCurrentIndex(chosen);
    if (chosen >= 0)
        setExportFileTypeTag(EExportFormatType(m_exportFileType->currentData().toInt()));
}

// Ties a check box to a bool member for the life of the view. The page needs its layout already,
// and the pointer must stay valid as long as the box. The box is not set to the value here:
// showValues does that for all boxes once the settings are read.
QCheckBox* IExport3DController::addBox(QWidget* page, const char* name, const char* title, bool* value) {
    auto* box = new QCheckBox(localizedText(title), page);
    box->setObjectName(QString::fromLatin1(name));
    page->layout()->addWidget(box);
    m_boxes.emplace_back(box, value);
    // OBJ and FBX show one terrain value in two boxes: a change shows in both.
    connect(box, &QCheckBox::toggled, this, [this, value](bool on) {
        *value = on;
        for (const auto& [other, shown] : m_boxes)
            if (shown == value && other->isChecked() != on) {
                // Without the blocker the twin's own handler would run and go through the list
                // once more.
                const QSignalBlocker quiet(other);
                other->setChecked(on);
            }
    });
    return box;
}

// Finds a box by the object name given to addBox, or returns null for an unknown name.
QCheckBox* IExport3DController::checkBox(const char* name) const {
    for (const auto& [box, value] : m_boxes)
        if (box->objectName() == QLatin1String(name))
            return box;
    return nullptr;
}

// Creates the widgets and connects them, but shows no values yet. The popups are connected through
// activated, so filling them here or setting them later from code does not change a member.
void IExport3DController::buildView() {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_exportFileType = new QComboBox(this);
    m_exportFileType->setObjectName(QStringLiteral("exportFileType"));
    for (EExportFormatType format : offeredFormats())
        m_exportFileType->addItem(localizedText(CBaseExporter::getFormatDescription(format)), int(format));
    form->addRow(localizedText("Format:"), m_exportFileType);
    auto* sources = new QWidget(this);
    auto* sourceRow = new QHBoxLayout(sources);
    sourceRow->setContentsMargins(0, 0, 0, 0);
    m_source = new QButtonGroup(this);
    // The ids given to the button group are the source constants themselves, so a click delivers
    // the value to store in m_exportSourceTag.
    const struct {
        int id;
        const char* name;
        const char* title;
    } kSources[] = {{kSourceSelection, "exportSourceSelection", "Selection"},
                    {kSourceStorey, "exportSourceStorey", "Current storey"},
                    {kSourceProject, "exportSourceProject", "Whole project"}};
    for (const auto& source : kSources) {
        auto* button = new QRadioButton(localizedText(source.title), sources);
        button->setObjectName(QString::fromLatin1(source.name));
        m_source->addButton(button, source.id);
        sourceRow->addWidget(button);
    }
    form->addRow(localizedText("Export:"), sources);
    layout->addLayout(form);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("exportModelOptions"));
    // Each call appends one page, so the sequence of calls below fixes the page numbers. Each page
    // gets a QVBoxLayout, which addBox and the casts to QVBoxLayout further down depend on.
    auto page = [this] {
        auto* widget = new QWidget(m_pages);
        auto* column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        m_pages->addWidget(widget);
        return widget;
    };
    // The common page stays empay of options but must be added, as it holds index 0 and keeps the
    // later pages aligned with the Page values.
    page();
    QWidget* dae = page();
    auto* axisRow = new QFormLayout;
    m_daeUpAxisPopup = new QComboBox(dae);
    m_daeUpAxisPopup->setObjectName(QStringLiteral("daeUpAxis"));
    // The tags are the COLLADA writer's up-axis values, which run X, Y, Z.
    m_daeUpAxisPopup->addItem(localizedText("Y Up"), 1u);
    m_daeUpAxisPopup->addItem(localizedText("Z Up"), 2u);
    m_daeUpAxisPopup->addItem(localizedText("X Up"), 0u);
    axisRow->addRow(localizedText("Up axis:"), m_daeUpAxisPopup);
    static_cast<QVBoxLayout*>(dae->layout())->addLayout(axisRow);
    addBox(dae, "daeExportLights", "Export lights", &m_daeExportLights);
    addBox(dae, "daeExportPredefinedCameras", "Export predefined cameras", &m_daeExportPredefinedCameras);
    addBox(dae, "daeExportUserCameras", "Export user cameras", &m_daeExportUserCameras);
    addBox(dae, "daeFixUV", "Fix texture coordinates", &m_daeFixUV);
    addBox(dae, "daeCopyTextures", "Copy textures", &m_daeCopyTextures);
    addBox(dae, "daeTexturesRelativePath", "Relative texture paths", &m_daeTexturesRelativePath);
    // The entry's data is stored, not its row: the first row, "Y Up", stores 1, while "X Up" in
    // the third row stores 0.
    connect(m_daeUpAxisPopup, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_daeUpAxis = m_daeUpAxisPopup->itemData(std::max(index, 0)).toUInt(); });
    QWidget* threeDS = page();
    addBox(threeDS, "export3dsLights", "Export lights", &m_export3dsLights);
    addBox(threeDS, "export3dsPredefinedCameras", "Export predefined cameras", &m_export3dsPredefinedCameras);
    addBox(threeDS, "export3dsUserCameras", "Export user cameras", &m_export3dsUserCameras);
    QWidget* rib = page();
    auto* ribForm = new QFormLayout;
    m_sizeChoice = new QComboBox(rib);
    m_sizeChoice->setObjectName(QStringLiteral("ribSizeChoice"));
    // No data is attached to these entries, because the row itself is the preset index. Rows 1 to
    // 4 also show their size, as in "Small 512x480".
    for (int i = 0; i < int(std::size(kRibPresets)); ++i) {
        QString title = localizedText(kRibPresets[i].title);
        if (i >= 1 && i <= 4)
            title += QString::asprintf(" %ix%i", int(kRibPresets[i].width), int(kRibPresets[i].height));
        m_sizeChoice->addItem(title);
    }
    ribForm->addRow(localizedText("Size:"), m_sizeChoice);
    auto* sizeRow = new QHBoxLayout;
    m_customWidthTextField = new QLineEdit(rib);
    m_customWidthTextField->setObjectName(QStringLiteral("ribExportWidth"));
    m_customHeightTextField = new QLineEdit(rib);
    m_customHeightTextField->setObjectName(QStringLiteral("ribExportHeight"));
    sizeRow->addWidget(m_customWidthTextField);
    sizeRow->addWidget(new QLabel(QStringLiteral("\u00D7"), rib));
    sizeRow->addWidget(m_customHeightTextField);
    ribForm->addRow(QString(), sizeRow);
    m_ribQuality = new QSpinBox(rib);
    m_ribQuality->setObjectName(QStringLiteral("ribExportQuality"));
    m_ribQuality->setRange(1, 16);
    ribForm->addRow(localizedText("Quality:"), m_ribQuality);
    static_cast<QVBoxLayout*>(rib->layout())->addLayout(ribForm);
    addBox(rib, "ribExportTerrain", "Export terrain", &m_isExportTerrain);
    addBox(rib, "ribExportBackground", "Export background", &m_isExportBackground);
    // showValues follows so that the two fields take over the new size and are enabled or disabled
    // to match the preset.
    connect(m_sizeChoice, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        setRibExportWidthHeightIndex(index);
        showValues();
    });
    // The fields report on leaving or Enter, not on each key, so a half-typed number is not
    // judged.
    connect(m_customWidthTextField, &QLineEdit::editingFinished, this,
            [this] { validateRibExportWidth(m_customWidthTextField->text()); });
    connect(m_customHeightTextField, &QLineEdit::editingFinished, this,
            [this] { validateRibExportHeight(m_customHeightTextField->text()); });
    connect(m_ribQuality, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { m_ribExportQuality = value; });
    QWidget* obj = page();
    addBox(obj, "objExportTerrain", "Export terrain", &m_objExportTerrain);
    QWidget* fbx = page();
    // Bound to the same member as the OBJ box above, so OBJ and FBX have one terrain choice
    // between them.
    addBox(fbx, "fbxExportTerrain", "Export terrain", &m_objExportTerrain);
    auto* fbxForm = new QFormLayout;
    m_fbxFormatVersion = new QComboBox(fbx);
    m_fbxFormatVersion->setObjectName(QStringLiteral("fbxFormatVersion"));
    // Newest first.
    for (const auto& [identifier, title] : fbxVersions())
        m_fbxFormatVersion->insertItem(0, QString::fromStdString(title), QString::fromStdString(identifier));
    fbxForm->addRow(localizedText("File version:"), m_fbxFormatVersion);
    static_cast<QVBoxLayout*>(fbx->layout())->addLayout(fbxForm);
    // Keeps the writer's identifier from the entry's data. The title is for display only.
    connect(m_fbxFormatVersion, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { m_exportFbxVersionStrTag = m_fbxFormatVersion->currentData().toString().toStdString(); });
    QWidget* scn = page();
    addBox(scn, "scnExportTerrain", "Export terrain", &m_scnExportTerrain);
    addBox(scn, "scnExportLights", "Export lights", &m_scnExportLights);
    addBox(scn, "scnExportFurnitures", "Export furniture", &m_scnExportFurnitures);
    // Added after all options, the stretch takes the spare height at the bottom and keeps short
    // pages aligned to the top.
    for (int i = 0; i < m_pages->count(); ++i)
        static_cast<QVBoxLayout*>(m_pages->widget(i)->layout())->addStretch(1);
    layout->addWidget(m_pages);
    layout->addStretch(1);

    connect(m_exportFileType, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { setExportFileTypeTag(EExportFormatType(m_exportFileType->currentData().toInt())); });
    connect(m_source, &QButtonGroup::idClicked, this, [this](int id) { m_exportSourceTag = id; });
}

// Splits the stored masks into one bool per check box. The number after each colon is the mask or
// value used when there are no settings.
void IExport3DController::readSettings() {
    const CSettings* s = settings();
    const Options dae = s ? Options(s->APGetColladaExportOptions()) : 111;
    m_daeExportLights = dae & CBaseExporter::OPTION_LIGHTS;
    m_daeExportPredefinedCameras = dae & CBaseExporter::OPTION_PREDEFINED_CAMERAS;
    m_daeExportUserCameras = dae & CBaseExporter::OPTION_USER_CAMERAS;
    m_daeFixUV = dae & CBaseExporter::OPTION_FIX_UV;
    m_daeTexturesRelativePath = dae & CBaseExporter::OPTION_RELATIVE_TEXTURE_PATHS;
    m_daeCopyTextures = dae & CBaseExporter::OPTION_COPY_TEXTURES;
    const unsigned axis = s ? unsigned(s->APGetColladaExportUpAxis()) : 1;
    // The value goes through unsigned, so a negative setting becomes a large number and is caught
    // by the same test. A stored 7 or -1 ends as 0, the X axis.
    m_daeUpAxis = axis <= 2 ? axis : 0;
    const Options threeDS = s ? Options(s->APGet3DSExportOptions()) : 32;
    m_export3dsLights = threeDS & CBaseExporter::OPTION_LIGHTS;
    m_export3dsPredefinedCameras = threeDS & CBaseExporter::OPTION_PREDEFINED_CAMERAS;
    m_export3dsUserCameras = threeDS & CBaseExporter::OPTION_USER_CAMERAS;
    initRibOptions();
    m_exportSkpVersion = s ? s->APGetGoogleSkpFileFormatVersion() : 7;
    m_isNeedMerge = s ? s->APGetGoogleMergeCoplanarTriangles() : true;
    // This bit serves FBX too, so no separate FBX mask is read.
    m_objExportTerrain = (s ? Options(s->APGetObjExportOptions()) : 128) & CBaseExporter::OPTION_TERRAIN;
    const Options scn = s ? Options(s->APGetScnUsdzExportOptions()) : 0;
    m_scnExportTerrain = scn & CBaseExporter::OPTION_TERRAIN;
    m_scnExportLights = scn & CBaseExporter::OPTION_LIGHTS;
    // The furniture bit is inverted: it is set when furniture is left out. A mask of 0 therefore
    // ticks furniture and clears terrain and lights.
    m_scnExportFurnitures = !(scn & CBaseExporter::OPTION_NO_FURNITURE);
    const std::string stored = s ? s->APGetSFbxExportFileFormat() : std::string();
    m_exportFbxVersionStrTag.clear();
    // A stored version wins wherever it stands in the table. If the default comes first it is
    // taken for the moment and replaced when the stored one is met, and if the stored one comes
    // first the tag is no longer empty and the default is passed over. With neither in the table
    // the tag stays empty.
    for (const auto& [identifier, title] : fbxVersions())
        if (identifier == stored || (m_exportFbxVersionStrTag.empty() && identifier == fbxDefaultVersion()))
            m_exportFbxVersionStrTag = identifier;
}

// Gives 0 x 0 without a window or a plan view, so callers need no null test.
QSize IExport3DController::planViewSize() const {
    const QWidget* view = m_mainWindow ? static_cast<const QWidget*>(m_mainWindow->get2DScrollView()) : nullptr;
    return view ? view->size() : QSize(0, 0);
}

// Loads the stored RIB options and works out which preset they stand for, since only the sides are
// read and no preset index. A side of 0 or less counts as not stored.
void IExport3DController::initRibOptions() {
    const int width = CXSettings::getIntValueForKey("APLastRibExportWidth", 0);
    const int height = CXSettings::getIntValueForKey("APLastRibExportHeight", 0);
    const int quality = CXSettings::getIntValueForKey("APLastRibExportQuality", 0);
    // A stored 20000 becomes 16384, and a missing pair becomes 512 x 480, which the loop below
    // recognises as "Small".
    m_ribExportWidth = width > 0 ? unsigned(std::min<int64_t>(width, kMaxRibSide)) : 512;
    m_ribExportHeight = height > 0 ? unsigned(std::min<int64_t>(height, kMaxRibSide)) : 480;
    m_ribExportQuality = quality > 0 ? quality : 1;
    m_isExportTerrain = CXSettings::getBoolValueForKey("APLastRibExportTerrainFlag", true);
    m_isExportBackground = CXSettings::getBoolValueForKey("APLastRibExportBackgrndFlag", true);
    const QSize plan = planViewSize();
    // The later match wins: a plan view exactly the size of a preset chooses the preset.
    int index = kRibCustom;
    for (int i = 0; i < kRibCustom; ++i) {
        // Index 0 is compared with the plan view's size at this moment. Both stored sides are at
        // least 1 by now, so an absent view of 0 x 0 cannot match. A size such as 1000 x 700 that
        // fits no entry stays custom.
        const unsigned w = i == 0 ? unsigned(std::max(plan.width(), 0)) : kRibPresets[i].width;
        const unsigned h = i == 0 ? unsigned(std::max(plan.height(), 0)) : kRibPresets[i].height;
        if (w == m_ribExportWidth && h == m_ribExportHeight)
            index = i;
    }
    m_ribExportWidthHeightIndex = index;
}

// Sets the sides that belong to a preset. The custom entry leaves them alone, so going from
// "Large" to "Custom size" starts the typing at 1600 x 1200. The widgets are not touched, so the
// caller has to run showValues.
void IExport3DController::setRibExportWidthHeightIndex(int index) {
    if (index >= 1 && index <= 4) {
        m_ribExportWidth = kRibPresets[index].width;
        m_ribExportHeight = kRibPresets[index].height;
    } else if (index == 0) {
        const QSize plan = planViewSize();
        m_ribExportWidth = unsigned(std::max(plan.width(), 0));
        m_ribExportHeight = unsigned(std::max(plan.height(), 0));
    }
    m_ribExportWidthHeightIndex = index;
}

namespace {

// Empty text asks for the default, while unreadable text, or a number below 1, keeps the previous
// side. "800.9" gives 800 and "99999" gives 16384, with the limit applied before the conversion so
// the number always fits.
unsigned validatedSide(const QString& text, unsigned empty, unsigned previous) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return empty;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 1)
        return previous;
    return unsigned(std::min(value, double(kMaxRibSide)));
}

} // namespace

// The field is rewritten with the accepted number, so the user sees what will be used. Clearing
// the width and the height leads back to 512 and 480.
void IExport3DController::validateRibExportWidth(const QString& text) {
    m_ribExportWidth = validatedSide(text, 512, m_ribExportWidth);
    m_customWidthTextField->setText(QString::number(m_ribExportWidth));
}

void IExport3DController::validateRibExportHeight(const QString& text) {
    m_ribExportHeight = validatedSide(text, 480, m_ribExportHeight);
    m_customHeightTextField->setText(QString::number(m_ribExportHeight));
}

// Copies the members to the widgets and changes no member. Signals of the boxes and the spin box
// are blocked because their handlers also react to changes from code. The popups need no blocker,
// as they are connected through activated.
void IExport3DController::showValues() {
    for (const auto& [box, value] : m_boxes) {
        const QSignalBlocker quiet(box);
        box->setChecked(*value);
    }
    // An axis without an entry shows the first row instead of an empty popup.
    m_daeUpAxisPopup->setCurrentIndex(std::max(m_daeUpAxisPopup->findData(m_daeUpAxis), 0));
    m_sizeChoice->setCurrentIndex(m_ribExportWidthHeightIndex);
    m_customWidthTextField->setText(QString::number(m_ribExportWidth));
    m_customHeightTextField->setText(QString::number(m_ribExportHeight));
    // Only the custom entry, index 5, lets the sides be typed. The other entries show theirs
    // read-only.
    const bool custom = m_ribExportWidthHeightIndex > 4;
    m_customWidthTextField->setEnabled(custom);
    m_customHeightTextField->setEnabled(custom);
    {
        const QSignalBlocker quiet(m_ribQuality);
        m_ribQuality->setValue(m_ribExportQuality);
    }
    m_fbxFormatVersion->setCurrentIndex(m_fbxFormatVersion->findData(QString::fromStdString(m_exportFbxVersionStrTag)));
    // The group has no button for an unknown source tag, and then the checked button stays as it
    // is.
    if (QAbstractButton* button = m_source->button(m_exportSourceTag))
        button->setChecked(true);
    if (QAbstractButton* selection = m_source->button(kSourceSelection))
        selection->setEnabled(m_isExportSelectedSourceEnabled);
}

// The common page has nothing to show, so it is reported as no view at all.
QWidget* IExport3DController::shownOptionView() const {
    return m_pages->currentIndex() == kPageCommon ? nullptr : m_pages->currentWidget();
}

// Single entry point for a new format, used by the constructor and the popup. The page and the
// popup are brought in line first, so they are right even where the method returns early because
// there is no panel or nothing new to offer.
void IExport3DController::setExportFileTypeTag(EExportFormatType format) {
    const EExportFormatType old = m_exportFileTypeTag;
    m_exportFileTypeTag = format;
    m_pages->setCurrentIndex(pageOf(format));
    const int index = m_exportFileType->findData(int(format));
    // Needed when the format did not come from the popup. Moving the index does not emit
    // activated, so this method is not entered again.
    if (index >= 0 && index != m_exportFileType->currentIndex())
        m_exportFileType->setCurrentIndex(index);
    // Between two folder formats the panel offers the same: a folder, under the name typed.
    if (!asksForFile(old) && !asksForFile(format))
        return;
    if (!m_savePanel)
        return;
    // A folder format is offered under the localized "Folder" with an empty extension, and a file
    // format under its own description and extension.
    m_savePanel->offerFileType(asksForFile(format) ? CBaseExporter::getFormatDescription(format)
                                                   : CXLocalizedString("Folder"),
                               asksForFile(format) ? CBaseExporter::getFileExtension(format) : "");
    m_savePanel->proposeFreeName(nullptr);
}

// Makes the panel's offer for the current format regardless of what was offered before.
// setExportFileTypeTag cannot stand in for it, because it says nothing to the panel between two
// folder formats.
void IExport3DController::setAllowedFiles() {
    if (!m_savePanel)
        return;
    const EExportFormatType format = m_exportFileTypeTag;
    m_savePanel->offerFileType(asksForFile(format) ? CBaseExporter::getFormatDescription(format)
                                                   : CXLocalizedString("Folder"),
                               asksForFile(format) ? CBaseExporter::getFileExtension(format) : "");
    m_savePanel->proposeFreeName("APLastExportDir");
}

// Checking a button from code does not emit idClicked, so the member is set here and the buttons
// follow through showValues.
void IExport3DController::setSourceChoice(int source) {
    m_exportSourceTag = source;
    showValues();
}

// Brings the source choice in line with the document's current selection. Without a document or
// project everything stays as it was.
void IExport3DController::updateExportSource() {
    MyDocument* document = m_mainWindow ? m_mainWindow->getDocument() : nullptr;
    if (!document || !document->getProject())
        return;
    // Only a selection with something to write may be the source, whatever was chosen before: an
    // empty or auxiliary-only selection would export nothing.
    const CSelection* selection = document->getSelection();
    m_isExportSelectedSourceEnabled =
        selection && !selection->isSelectionEmpty() && !selection->areSelectedAllAuxiliary();
    // Storey and project are kept as chosen. Any other tag is decided anew: selection if it has
    // something to write, else the project. After falling back to the project the choice stays
    // there, even if objects are selected later.
    if (m_exportSourceTag != kSourceStorey && m_exportSourceTag != kSourceProject)
        m_exportSourceTag = m_isExportSelectedSourceEnabled ? kSourceSelection : kSourceProject;
    showValues();
}

// Translates the button's tag for the exporter. A tag that is neither storey nor project counts as
// the selection, so updateExportSource should have run before this is used.
CBaseExporter::ExportSource IExport3DController::exportSource() const {
    switch (m_exportSourceTag) {
    case kSourceStorey:
        return CBaseExporter::SOURCE_CURRENT_STOREY;
    case kSourceProject:
        return CBaseExporter::SOURCE_PROJECT;
    default:
        return CBaseExporter::SOURCE_SELECTION;
    }
}

// Both outputs are optional and null skips one. The mask is overwritten, not added to. The axis is
// a value of its own and has no bit in the mask.
void IExport3DController::getDaeOptions(Options* mask, unsigned* upAxis) const {
    if (mask) {
        *mask = 0;
        *mask |= bitIf(m_daeExportLights, CBaseExporter::OPTION_LIGHTS);
        *mask |= bitIf(m_daeExportPredefinedCameras, CBaseExporter::OPTION_PREDEFINED_CAMERAS);
        *mask |= bitIf(m_daeExportUserCameras, CBaseExporter::OPTION_USER_CAMERAS);
        *mask |= bitIf(m_daeFixUV, CBaseExporter::OPTION_FIX_UV);
        *mask |= bitIf(m_daeTexturesRelativePath, CBaseExporter::OPTION_RELATIVE_TEXTURE_PATHS);
        *mask |= bitIf(m_daeCopyTextures, CBaseExporter::OPTION_COPY_TEXTURES);
    }
    if (upAxis)
        *upAxis = m_daeUpAxis;
}

// Reads the 3DS members, which are separate from the COLLADA ones, so lights may be on for one
// format and off for the other.
void IExport3DController::get3DSOptions(Options* mask) const {
    if (!mask)
        return;
    *mask = 0;
    *mask |= bitIf(m_export3dsLights, CBaseExporter::OPTION_LIGHTS);
    *mask |= bitIf(m_export3dsPredefinedCameras, CBaseExporter::OPTION_PREDEFINED_CAMERAS);
    *mask |= bitIf(m_export3dsUserCameras, CBaseExporter::OPTION_USER_CAMERAS);
}

// Terrain is the one option of the OBJ page, so the mask is either that bit or 0.
void IExport3DController::getObjOptions(Options* mask) const {
    if (mask)
        *mask = bitIf(m_objExportTerrain, CBaseExporter::OPTION_TERRAIN);
}

// Forwards because both pages edit the same terrain member. The FBX file version is not part of
// the mask.
void IExport3DController::getFbxOptions(Options* mask) const { getObjOptions(mask); }

// The reverse of the reading in readSettings, including the inverted furniture bit: a cleared
// furniture box sets OPTION_NO_FURNITURE.
void IExport3DController::getScnUsdzOptions(Options* mask) const {
    if (!mask)
        return;
    *mask = 0;
    *mask |= bitIf(m_scnExportTerrain, CBaseExporter::OPTION_TERRAIN);
    *mask |= bitIf(m_scnExportLights, CBaseExporter::OPTION_LIGHTS);
    *mask |= bitIf(!m_scnExportFurnitures, CBaseExporter::OPTION_NO_FURNITURE);
}

// Chooses the mask by option page, so DAE, its zipped form and ZAE give the same bits. Formats on
// the common page give 0, and so does RIB: its terrain, background, size and quality stay in their
// own members and are not expressed as option bits.
Options IExport3DController::optionsOfFormat() const {
    Options mask = 0;
    switch (pageOf(m_exportFileTypeTag)) {
    case kPageDae:
        getDaeOptions(&mask, nullptr);
        break;
    case kPage3DS:
        get3DSOptions(&mask);
        break;
    case kPageObj:
        getObjOptions(&mask);
        break;
    case kPageFbx:
        getFbxOptions(&mask);
        break;
    case kPageScnUsdz:
        getScnUsdzOptions(&mask);
        break;
    default:
        break;
    }
    return mask;
}

} // namespace quillo
