/*
 * Runs a dialog that edits a project's lights through a CLightSourceEditorUtils, with a 3D
 * preview, a table of lights and controls for the selected ones. An edit goes to the editor for
 * the whole selection, then updateControlsWithLightAt reads values back into a group of controls
 * and redrawPreview shows the result. The editor holds the selection that counts; the table's
 * selection is copied into it, and copied back after each table reset. m_updating marks a running
 * refresh, so that controls being filled do not send their values again. The edits are handed on
 * by apply(), which the buttons here do not call.
 */
#include "UI/Qt/Inspector/ILampComposer.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightSourceEditorUtils.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Inspector/ILampTableView.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <OgreMaterialManager.h>

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// QSlider holds whole numbers, so a position is stored in hundredths: 1.25 is slider value 125.
constexpr int kPositionScale = 100;
// The same scaling for luminosity: slider values -175 to 175 stand for -1.75 to 1.75.
constexpr int kLuminosityScale = 100;

QString localized(const char* key) {
    return QString::fromStdString(CXLocalizedString(key));
}

// The lights of the editor's copy, one row a light, in the columns the composer shows.
class LampRowsModel : public QAbstractTableModel {
public:
    // The model copies nothing: it keeps pointers to the editor and to the composer's containers
    // and reads them at each call. They must stay valid as long as a view asks for data, and a
    // change in them shows only after reset() or dataChanged().
    LampRowsModel(const CLightSourceEditorUtils* editor, const std::vector<int>* columns,
                  const std::vector<std::string>* glows, const std::map<std::string, QImage>* images, QObject* parent)
        : QAbstractTableModel(parent), m_editor(editor), m_columns(columns), m_glows(glows), m_images(images) {}

    // A model reset also drops the view's selection, which is why the callers of reloadTable
    // select the rows again from the editor's list.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // The table is flat, so a valid parent, which would be a cell, has no rows or columns
        // below it.
        return parent.isValid() ? 0 : int(m_editor->getLightsCount());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_columns->size()); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            size_t(section) >= m_columns->size())
            return QVariant();
        // A section is a place on screen and has to go through m_columns to find its name, since
        // one column may be left out.
        return QString(ILampComposer::kColumns[(*m_columns)[size_t(section)]]);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const CLight* light = m_editor->getLightAt(size_t(index.row()));
        // An index whose row no longer has a light yields empty data.
        if (!light || index.column() >= int(m_columns->size()))
            return QVariant();
        // The kind is the column's fixed number, not its place. With kind 3 left out, the fourth
        // place on screen holds kind 4, the on/off switch.
        const int kind = (*m_columns)[size_t(index.column())];
        if (role == Qt::DisplayRole) {
            if (kind == 0)
                return QString::fromStdString(m_editor->getLightTitle(size_t(index.row())));
            if (kind == 1)
                return light->getType() == CLight::ELT_Spot ? localized("Spotlight") : localized("Point light");
            if (kind == 2) {
                // A glow that has a preview returns an empty text, because its picture is shown
                // instead; a light with no glow, or with one not previewed, reads "None".
                const auto found = std::find(m_glows->begin(), m_glows->end(), light->getBBSMatName());
                return found == m_glows->end() || light->getBBSMatName().empty() ? localized("None") : QString();
            }
        }
        if (role == Qt::DecorationRole) {
            if (kind == 1)
                return UIUtils::namedPixmap(light->getType() == CLight::ELT_Spot ? "lamp_type_spot"
                                                                                 : "lamp_type_point");
            if (kind == 2) {
                // A glow without a stored preview gives no picture, which fits the "None" shown as
                // its text.
                const auto found = m_images->find(light->getBBSMatName());
                return found == m_images->end() ? QVariant() : QVariant(found->second.scaled(20, 20));
            }
            if (kind == 3)
                return UIUtils::namedPixmap(light->getCastShadows() ? "lamp_cast_shadow" : "lamp_cast_noshadow");
            if (kind == 4)
                return UIUtils::namedPixmap(light->isVisible() ? "power_switch_on" : "power_switch_off");
        }
        // The glow's tag: its index among the previewed materials, -1 for none.
        if (role == Qt::UserRole && kind == 2) {
            const auto found = std::find(m_glows->begin(), m_glows->end(), light->getBBSMatName());
            return found == m_glows->end() ? -1 : int(found - m_glows->begin());
        }
        // The type is also given as a number, so that code can read it without comparing
        // translated text.
        if (role == Qt::UserRole && kind == 1)
            return int(light->getType());
        return QVariant();
    }

private:
    const CLightSourceEditorUtils* m_editor;
    const std::vector<int>* m_columns;
    const std::vector<std::string>* m_glows;
    const std::map<std::string, QImage>* m_images;
};

// The caller owns the new field until a layout takes it over; the width limit keeps the number
// fields narrow in the grid.
QLineEdit* field(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaximumWidth(80);
    return edit;
}

// A metric of -1 reads a plain number.
bool parse(const QString& text, EMetric metric, double& out) {
    if (metric < 0) {
        bool ok = false;
        out = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(out);
    }
    // Blank text is refused before the converter sees it, so an emptied field never counts as a
    // value.
    return !text.trimmed().isEmpty() && CMetrics::metricStrToNativeUnits(text.toStdString(), metric, &out) &&
           std::isfinite(out);
}

// "%@" placeholders as "%1", "%2", … in their order.
QString numbered(QString text) {
    // In "%%1" only the "%1" is replaced by arg, which leaves a percent sign and the number:
    // "between %@ and %@" becomes "between %1 and %2". The search can go on from the same place,
    // since the new text holds no "%@".
    int n = 0;
    for (qsizetype at = text.indexOf("%@"); at >= 0; at = text.indexOf("%@", at))
        text.replace(at, 2, QString("%%1").arg(++n));
    return text;
}

} // namespace

QImage ILampComposer::glowPreviewImage(const QImage& source) {
    // A null image tells the caller to leave the glow out. Pictures with only grey pixels and
    // those below 16 bits a pixel are refused here too, not just unreadable ones.
    if (source.isNull() || source.isGrayscale() || source.depth() < 16)
        return QImage();
    // Asked before the conversion, because the RGBA copy has an alpha channel in every case.
    const bool alpha = source.hasAlphaChannel();
    // Whatever the texture's depth or layout, its pixels are read as 8-bit RGBA.
    QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    if (!alpha)
        for (int y = 0; y < rgba.height(); ++y) {
            uchar* line = rgba.scanLine(y);
            for (int x = 0; x < rgba.width(); ++x) {
                uchar* p = line + 4 * x;
                // A picture without alpha gets its brightness as alpha, so black turns fully
                // transparent and white stays opaque. Pure red has l = 0.2125 and becomes 54, 0, 0
                // with alpha 54. l is worked out before the bytes are overwritten, and the cap
                // keeps rounding from taking a byte past 255.
                const double l = std::min(1.0, (0.2125 * p[0] + 0.7154 * p[1] + 0.0721 * p[2]) / 255.0);
                p[0] = uchar(std::lround(p[0] * l));
                p[1] = uchar(std::lround(p[1] * l));
                p[2] = uchar(std::lround(p[2] * l));
                p[3] = uchar(std::lround(255.0 * l));
            }
        }
    // Each preview is made square, stretched if need be, so the menu entries line up.
    return rgba.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The preview project gets no interface controller: a controller serves one project, and the
// document's must stay with the document.
ILampComposer::ILampComposer(CProject* project, QWidget* parent)
    : QDialog(parent), m_lightEditorImpl(std::make_unique<CLightSourceEditorUtils>(project, nullptr)),
      m_project(project) {
    setObjectName("LampComposer");
    setWindowTitle(localized("Edit Light Sources"));
    setWindowModality(Qt::WindowModal);
    // This needs the editor, which the initializer list has already made, and fills the list that
    // the table and the glow menu share.
    initGlowDictionary();
    const CSettings* settings = CSettings::getSingleton();
    // Column 3, the shadow switch, appears only in development mode; otherwise m_columns is 0, 1,
    // 2, 4. Code that starts from a place on screen has to go through this list.
    for (int i = 0; i < 5; ++i)
        if (i != 3 || (settings && settings->APGetDevelopmentMode()))
            m_columns.push_back(i);

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The copy in its private project, drawn at the preview's drawing state.
    m_modelView = new ILibrary3DPreview;
    m_modelView->setObjectName("LampComposerPreview");
    m_modelView->setMinimumSize(240, 200);
    if (CProject* preview = m_lightEditorImpl->getPreviewProject())
        if (CView3DResourcer* camera =
                m_modelView->setPreview(preview, kPreviewDrawingState, false))
            m_lightEditorImpl->resetCamera(camera);
    // The user's own moves of the preview camera leave no fixed view chosen.
    CXEventCenter::addObserver(
        &m_observer, [this] { deselectAllCameraViewTool(); }, "OnPreviewCameraMovedByUser",
        m_lightEditorImpl->getPreviewProject());
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_modelView, 1);
    m_cameraViewSegments = new ICustomSegmentedControl;
    m_cameraViewSegments->setObjectName("LampComposerCameraViews");
    static const char* const kViews[] = {"N", "S", "E", "W", "Top"};
    m_cameraViewSegments->setSegmentCount(5);
    for (int i = 0; i < 5; ++i) {
        m_cameraViewSegments->setLabel(i, kViews[i]);
        // The tag goes to changeCameraView as the camera preset, so the labels must stand in the
        // order of the presets that follow ECDT_North.
        m_cameraViewSegments->setTag(i, CCamera::ECDT_North + i);
    }
    m_cameraViewSegments->setAction([this] { changeCameraView(m_cameraViewSegments->selectedSegmentTag()); });
    previewColumn->addWidget(m_cameraViewSegments);
    m_daytimeSegments = new ICustomSegmentedControl;
    m_daytimeSegments->setObjectName("LampComposerDaytime");
    static const char* const kDay[] = {"daytime_day", "daytime_night", "daytime_morning", "daytime_evening"};
    m_daytimeSegments->setSegmentCount(4);
    for (int i = 0; i < 4; ++i) {
        m_daytimeSegments->setImage(i, UIUtils::namedPixmap(kDay[i]));
        // setDaytime casts the tag to a daytime mode, so the order of the pictures must follow the
        // order of that enum.
        m_daytimeSegments->setTag(i, i);
    }
    m_daytimeSegments->setAction([this] { setDaytime(m_daytimeSegments->selectedSegmentTag()); });
    previewColumn->addWidget(m_daytimeSegments);
    top->addLayout(previewColumn, 1);

    auto* tableColumn = new QVBoxLayout;
    m_lightSources = new ILampTableView;
    m_tableModel = new LampRowsModel(m_lightEditorImpl.get(), &m_columns, &m_aGlowMaterials, &m_glowDictionary, this);
    m_lightSources->setModel(m_tableModel);
    m_lightSources->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The connection has to come after setModel, because setModel gives the view a new selection
    // model and a connection to an earlier one would not see its changes.
    connect(m_lightSources->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableSelectionChanged(); });
    connect(m_lightSources, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The clicked place is turned into a kind first, so the branches below hold whether or not
        // the shadow column is shown.
        const int kind = index.column() < int(m_columns.size()) ? m_columns[size_t(index.column())] : -1;
        if (kind == 3)
            castShadowChanged(index.row());
        else if (kind == 4)
            lightOnOffChanged(index.row());
        else if (kind == 1 || kind == 2) {
            QMenu menu(this);
            if (kind == 1) {
                // The numbers stored with the entries are handed to lightTypeChanged, which
                // ignores values other than ELT_Point and ELT_Spot.
                menu.addAction(UIUtils::namedPixmap("lamp_type_point"), "  " + localized("Point light"))->setData(0);
                menu.addAction(UIUtils::namedPixmap("lamp_type_spot"), "  " + localized("Spotlight"))->setData(2);
            } else {
                // -1 stands for no glow; the other entries carry their index in m_aGlowMaterials.
                // These are the same tags the model returns for Qt::UserRole.
                menu.addAction(localized("None"))->setData(-1);
                for (size_t i = 0; i < m_aGlowMaterials.size(); ++i)
                    menu.addAction(QPixmap::fromImage(m_glowDictionary[m_aGlowMaterials[i]]), QString())
                        ->setData(int(i));
            }
            // visualRect is in viewport coordinates, so the viewport maps it to the screen and the
            // menu opens just below the cell.
            const QRect cell = m_lightSources->visualRect(index);
            // exec returns null when the menu is dismissed, and then nothing changes. A choice
            // goes to all the selected lights, not only to the clicked row.
            if (QAction* chosen = menu.exec(m_lightSources->viewport()->mapToGlobal(cell.bottomLeft())))
                kind == 1 ? lightTypeChanged(chosen->data().toInt()) : lightGlowChanged(chosen->data().toInt());
        }
    });
    tableColumn->addWidget(m_lightSources, 1);
    auto* listButtons = new QHBoxLayout;
    m_addLightBtn = new QPushButton("+");
    m_addLightBtn->setObjectName("LampComposerAdd");
    m_removeLightBtn = new QPushButton("-");
    m_removeLightBtn->setObjectName("LampComposerRemove");
    listButtons->addWidget(m_addLightBtn);
    listButtons->addWidget(m_removeLightBtn);
    listButtons->addStretch(1);
    tableColumn->addLayout(listButtons);
    connect(m_addLightBtn, &QPushButton::clicked, this, [this] { addLight(); });
    connect(m_removeLightBtn, &QPushButton::clicked, this, [this] { removeLight(); });
    top->addLayout(tableColumn, 1);
    column->addLayout(top, 1);

    auto* grid = new QGridLayout;
    static const char* const kAxes[] = {"X:", "Y:", "Z:"};
    for (int axis = 0; axis < 3; ++axis) {
        m_sliders[axis] = new QSlider(Qt::Horizontal);
        // 'X' + axis runs through X, Y and Z, which gives each axis its own object name.
        m_sliders[axis]->setObjectName(QString("LampComposerSlider%1").arg(QChar('X' + axis)));
        m_locations[axis] = field("LampComposerLocation");
        m_locations[axis]->setObjectName(QString("LampComposerLocation%1").arg(QChar('X' + axis)));
        m_steppers[axis] = new IStepper;
        grid->addWidget(new QLabel(localized(kAxes[axis])), axis, 0);
        grid->addWidget(m_sliders[axis], axis, 1);
        grid->addWidget(m_locations[axis], axis, 2);
        grid->addWidget(m_steppers[axis], axis, 3);
        // sliderMoved comes from the user's dragging and not from setValue, so a refresh that
        // moves the slider does not come back here and no m_updating check is needed.
        connect(m_sliders[axis], &QSlider::sliderMoved, this,
                [this, axis](int v) { setPositionValue(axis, double(v) / kPositionScale); });
        // editingFinished is also sent when the field merely loses focus. isModified is true only
        // after typing, as setText clears it, so a rounded display is not written back as a new
        // value.
        connect(m_locations[axis], &QLineEdit::editingFinished, this, [this, axis] {
            if (!m_updating && m_locations[axis]->isModified())
                setPositionText(axis, m_locations[axis]->text());
        });
        m_steppers[axis]->setAction([this, axis](IStepper* s) { setPositionValue(axis, s->value()); });
    }
    m_spotDirectionLabel = new QCheckBox(localized("Spotlight"));
    m_spotDirectionLabel->setObjectName("LampComposerSpot");
    // The third state is for a selection that mixes spotlights with other lights.
    m_spotDirectionLabel->setTristate(true);
    // clicked is sent for the user's clicks and not for setCheckState, so a refresh cannot change
    // the type of a light.
    connect(m_spotDirectionLabel, &QCheckBox::clicked, this, [this] { lightSpotChanged(); });
    grid->addWidget(m_spotDirectionLabel, 3, 0, 1, 2);
    m_fieldYaw = field("LampComposerYaw");
    m_fieldPitch = field("LampComposerPitch");
    grid->addWidget(new QLabel(localized("Direction:")), 4, 0);
    grid->addWidget(m_fieldYaw, 4, 1);
    grid->addWidget(new QLabel(localized("Pitch:")), 4, 2);
    grid->addWidget(m_fieldPitch, 4, 3);
    // Same rule as for the positions: only typed text is sent, and not while a refresh is running.
    connect(m_fieldYaw, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_fieldYaw->isModified())
            setYawText(m_fieldYaw->text());
    });
    connect(m_fieldPitch, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_fieldPitch->isModified())
            setPitchText(m_fieldPitch->text());
    });
    m_spotOuterLabel = new QLabel(localized("Cone:"));
    m_spotFalloffLabel = new QLabel(localized("Falloff:"));
    m_spotlightOuter = field("LampComposerSpotOuter");
    m_spotlightFalloff = field("LampComposerSpotFalloff");
    grid->addWidget(m_spotOuterLabel, 5, 0);
    grid->addWidget(m_spotlightOuter, 5, 1);
    grid->addWidget(m_spotFalloffLabel, 5, 2);
    grid->addWidget(m_spotlightFalloff, 5, 3);
    connect(m_spotlightOuter, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_spotlightOuter->isModified())
            setSpotOuter(m_spotlightOuter->text());
    });
    connect(m_spotlightFalloff, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_spotlightFalloff->isModified())
            setSpotFalloff(m_spotlightFalloff->text());
    });
    m_glowSizeLabel = new QLabel(localized("Glow size:"));
    m_sliderGlowSize = new QSlider(Qt::Horizontal);
    m_sliderGlowSize->setObjectName("LampComposerGlowSize");
    // The slider counts hundredths and starts at 1, because setGlowSize refuses 0. A maximum of
    // 1.5 gives a range of 1 to 150; a very small maximum still leaves two positions.
    m_sliderGlowSize->setRange(1, std::max(2, int(std::lround(m_lightEditorImpl->getMaxGlowSize() * 100.0f))));
    connect(m_sliderGlowSize, &QSlider::sliderMoved, this, [this](int v) { setGlowSize(float(v) / 100.0f); });
    grid->addWidget(m_glowSizeLabel, 6, 0);
    grid->addWidget(m_sliderGlowSize, 6, 1, 1, 3);
    m_sliderLuminosity = new QSlider(Qt::Horizontal);
    m_sliderLuminosity->setObjectName("LampComposerLuminosity");
    m_sliderLuminosity->setRange(-175, 175);
    // valueChanged, unlike sliderMoved, is sent by setValue as well. Without the check, a refresh
    // would write the rounded slider value back to the lights.
    connect(m_sliderLuminosity, &QSlider::valueChanged, this, [this](int v) {
        if (!m_updating)
            setLuminosity(float(v) / kLuminosityScale);
    });
    grid->addWidget(new QLabel(localized("Luminosity:")), 7, 0);
    grid->addWidget(m_sliderLuminosity, 7, 1, 1, 3);
    // The order of the names is the order of the term numbers in setAttenuation: 0 constant, 1
    // linear, 2 quadratic.
    static const char* const kTerms[] = {"LampComposerAttenConstant", "LampComposerAttenLinear",
                                         "LampComposerAttenQuadratic"};
    auto* attenuation = new QHBoxLayout;
    attenuation->addWidget(new QLabel(localized("Attenuation:")));
    for (int term = 0; term < 3; ++term) {
        m_atten[term] = field(kTerms[term]);
        attenuation->addWidget(m_atten[term]);
        connect(m_atten[term], &QLineEdit::editingFinished, this, [this, term] {
            if (!m_updating && m_atten[term]->isModified())
                setAttenuation(term, m_atten[term]->text());
        });
    }
    grid->addLayout(attenuation, 8, 0, 1, 4);
    m_diffuseColor = new IColorWell;
    m_diffuseColor->setObjectName("LampComposerDiffuse");
    m_specularColor = new IColorWell;
    m_specularColor->setObjectName("LampComposerSpecular");
    m_diffuseColor->setAction([this](IColorWell* well) { setDiffuseColor(well->color()); });
    m_specularColor->setAction([this](IColorWell* well) { setSpecularColor(well->color()); });
    grid->addWidget(new QLabel(localized("Diffuse:")), 9, 0);
    grid->addWidget(m_diffuseColor, 9, 1);
    grid->addWidget(new QLabel(localized("Specular:")), 9, 2);
    grid->addWidget(m_specularColor, 9, 3);
    column->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("LampComposerButtons");
    // Both buttons only close the dialog with a result, 1 for OK and 0 for Cancel; on OK the
    // caller has to call apply() itself.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(1); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(0); });
    column->addWidget(buttons);

    m_cameraViewSegments->selectSegmentWithTag(CCamera::ECDT_North);
    changeCameraView(CCamera::ECDT_North);
    if (const CProject* preview = m_lightEditorImpl->getPreviewProject())
        m_daytimeSegments->selectSegmentWithTag(preview->getDaytimeMode());
    // The first fill comes last, because a full refresh touches the controls of every group and
    // they must all exist by then.
    reloadTable();
    // Selecting a row runs tableSelectionChanged, which fills the controls. An empty table sends
    // no such signal, so the controls are set to their empty state directly.
    if (m_lightEditorImpl->getLightsCount() > 0)
        m_lightSources->selectRow(0);
    else
        updateControlsWithLightAt({}, kAll);
}

ILampComposer::~ILampComposer() {
    // The observer's function holds this dialog's pointer, so it is removed before anything it
    // could touch goes away.
    CXEventCenter::removeObserver(&m_observer);
    // The preview shows the editor's project, which goes with the editor.
    m_modelView->clearPreview();
}

void ILampComposer::deselectAllCameraViewTool() {
    // A camera move made by changeCameraView must not clear the segment the user has just chosen;
    // only other moves get past this check.
    if (m_resettingCamera)
        return;
    m_cameraViewSegments->setSelectedSegment(-1);
}

void ILampComposer::initGlowDictionary() {
    std::vector<std::pair<std::string, std::string>> glows;
    m_lightEditorImpl->getGlowMaterialAndTexturePathes(glows);
    for (const auto& [material, texture] : glows) {
        // The first entry for a material wins; a repeated one would put the same glow into the
        // menu twice.
        if (material.empty() || texture.empty() || m_glowDictionary.count(material))
            continue;
        // Without a running Ogre material manager no glow is offered at all, and a material it
        // does not know is skipped.
        if (!Ogre::MaterialManager::getSingletonPtr() ||
            !Ogre::MaterialManager::getSingleton().getByName(material, Ogre::RGN_AUTODETECT))
            continue;
        // A texture that cannot be read is left out of the menu.
        const QImage preview = glowPreviewImage(QImage(QString::fromStdString(texture)));
        if (preview.isNull())
            continue;
        // The map and the list are always extended together, so each index in m_aGlowMaterials,
        // used as a menu tag, has a picture in the map.
        m_glowDictionary[material] = preview;
        m_aGlowMaterials.push_back(material);
    }
}

// Gives the place on screen, which depends on the columns shown; a column left out gives -1, like
// an unknown name.
int ILampComposer::columnOf(const char* identifier) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (std::string(kColumns[m_columns[i]]) == identifier)
            return int(i);
    return -1;
}

bool ILampComposer::apply() {
    return m_lightEditorImpl->apply();
}

std::vector<size_t> ILampComposer::selection() const {
    return m_lightEditorImpl->getSelection();
}

void ILampComposer::reloadTable() {
    // The cast holds because the constructor is the only place here that sets m_tableModel, and it
    // sets a LampRowsModel. It is needed because reset() is not part of the base class.
    static_cast<LampRowsModel*>(m_tableModel)->reset();
}

void ILampComposer::redrawPreview() {
    // The point and cone helpers are brought up to date first, so that the frame asked for below
    // is drawn with them in place.
    m_lightEditorImpl->updateLightPointAndSpotDirCone();
    if (CView3DResourcer* camera = m_modelView->getPreviewController())
        camera->invalidateView();
    m_modelView->requestRender();
}

void ILampComposer::selectModelSelection() {
    QItemSelection rows;
    // All rows are gathered before select() is called, because that call can run
    // tableSelectionChanged, which empties the editor's selection and builds it anew. Each range
    // spans all columns, so whole rows are marked.
    for (const size_t i : m_lightEditorImpl->getSelection())
        rows.select(m_tableModel->index(int(i), 0), m_tableModel->index(int(i), m_tableModel->columnCount() - 1));
    m_lightSources->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void ILampComposer::tableSelectionChanged() {
    // The table decides here: the editor's selection is rebuilt from the marked rows, so a light
    // that was deselected in the table does not linger in it.
    m_lightEditorImpl->deselectAll();
    for (const unsigned long i : getSelectionIndices(m_lightSources))
        m_lightEditorImpl->selectLightAtIndex(size_t(i));
    updateControlsWithLightAt(selection(), kAll);
    redrawPreview();
}

// --- The list of lights ---

void ILampComposer::addLight() {
    m_lightEditorImpl->addLight();
    // Read after addLight, so it holds the selection as the editor left it, and kept as a copy
    // that outlasts the table reset and deselectAll.
    const std::vector<size_t> chosen = selection();
    reloadTable();
    m_lightEditorImpl->deselectAll();
    for (const size_t i : chosen)
        m_lightEditorImpl->selectLightAtIndex(i);
    selectModelSelection();
    // Needed even though selecting rows can refresh the controls: with an empty selection the
    // freshly reset table has nothing to change and sends no signal.
    updateControlsWithLightAt(selection(), kAll);
    redrawPreview();
}

void ILampComposer::removeLight() {
    // The empty list names no light, so the choice of what to remove is left to the editor; the
    // button is enabled only while something is selected.
    m_lightEditorImpl->removeLights({});
    // Indices taken before the removal could point past the end or at another light, so the
    // selection is asked for afterwards.
    const std::vector<size_t> chosen = selection();
    reloadTable();
    m_lightEditorImpl->deselectAll();
    for (const size_t i : chosen)
        m_lightEditorImpl->selectLightAtIndex(i);
    selectModelSelection();
    updateControlsWithLightAt(selection(), kAll);
    redrawPreview();
}

void ILampComposer::lightTypeChanged(int type) {
    // Other light types are refused, since the menu and the check box offer only these two.
    if (type != CLight::ELT_Point && type != CLight::ELT_Spot)
        return;
    m_lightEditorImpl->setLightType(selection(), CLight::ELightType(type));
    // The reset clears the marked rows but not the editor's selection, from which the next call
    // marks them again.
    reloadTable();
    selectModelSelection();
    updateControlsWithLightAt(selection(), kAll);
    redrawPreview();
}

void ILampComposer::lightSpotChanged() {
    // A click moves a three-state box from unchecked to partial, from partial to checked, and from
    // checked to unchecked. Partial therefore has to count as spotlight: turning it on arrives
    // here as partial, and the refresh then shows it checked.
    const bool off = m_spotDirectionLabel->checkState() == Qt::Unchecked;
    lightTypeChanged(off ? CLight::ELT_Point : CLight::ELT_Spot);
}

void ILampComposer::lightGlowChanged(int tag) {
    // With three glows the tags 0 to 2 and -1 pass; 3 or -2 changes nothing.
    if (tag != -1 && (tag < 0 || size_t(tag) >= m_aGlowMaterials.size()))
        return;
    m_lightEditorImpl->setLightGlowMaterial(selection(), tag < 0 ? std::string() : m_aGlowMaterials[size_t(tag)]);
    // Reporting changed data instead of a reset keeps the marked rows, so they need not be
    // selected again here.
    m_tableModel->dataChanged(m_tableModel->index(0, 0),
                              m_tableModel->index(m_tableModel->rowCount() - 1, m_tableModel->columnCount() - 1));
    updateControlsWithLightAt(selection(), kAll);
    redrawPreview();
}

void ILampComposer::castShadowChanged(int clickedRow) {
    // A negative row would turn into a huge index when cast to size_t, so it is raised to 0 for
    // the lookup and refused on the next line.
    const CLight* clicked = m_lightEditorImpl->getLightAt(size_t(std::max(clickedRow, 0)));
    if (clickedRow < 0 || !clicked)
        return;
    // All the selected lights get the opposite of the clicked light's state, so a mixed selection
    // ends up uniform: clicking a light that casts shadows turns them off for all of them.
    m_lightEditorImpl->setLightCastShadows(selection(), !clicked->getCastShadows());
    reloadTable();
    selectModelSelection();
    updateControlsWithLightAt(selection(), kAll);
    redrawPreview();
}

void ILampComposer::lightOnOffChanged(int clickedRow) {
    const CLight* clicked = m_lightEditorImpl->getLightAt(size_t(std::max(clickedRow, 0)));
    if (clickedRow < 0 || !clicked)
        return;
    // The clicked light's state decides for every selected light, which need not include it.
    m_lightEditorImpl->setLightOnOff(selection(), !clicked->isVisible());
    // The reset lets the switch pictures be read again; the rows are then marked from the editor's
    // selection.
    reloadTable();
    selectModelSelection();
    updateControlsWithLightAt(selection(), kAll);
    redrawPreview();
}

// --- Values ---

void ILampComposer::setPositionValue(int axis, double value) {
    // An axis outside 0 to 2 would pass three null pointers below, and a value that is not finite
    // must not reach the lights.
    if (axis < 0 || axis > 2 || !std::isfinite(value))
        return;
    const float v = float(value);
    // Only the moved axis is passed and the other two are null, so lights selected together are
    // not given each other's remaining coordinates.
    m_lightEditorImpl->setPosValues(selection(), axis == 0 ? &v : nullptr, axis == 1 ? &v : nullptr,
                                    axis == 2 ? &v : nullptr);
    // The refresh also reads the limits again, so the sliders and steppers follow if the move has
    // changed them.
    updateControlsWithLightAt(selection(), kPosition);
    redrawPreview();
}

bool ILampComposer::setPositionText(int axis, const QString& text) {
    if (axis < 0 || axis > 2)
        return false;
    const CProject* preview = m_lightEditorImpl->getPreviewProject();
    // Typed text is read in the preview project's unit, the same project whose settings format the
    // shown positions.
    const EMetric metric = preview ? preview->getDefaultMetricIndex() : METERS;
    double value = 0;
    // The small tolerance accepts a limit that lost a little in unit conversion, and clamp then
    // brings it inside: with a maximum of 2, the value 2.0000005 is stored as 2. The limits are
    // those left by the last refreshPosition.
    if (parse(text, metric, value) && value >= m_positionMin[axis] - 1e-6 && value <= m_positionMax[axis] + 1e-6) {
        setPositionValue(axis, std::clamp(value, m_positionMin[axis], m_positionMax[axis]));
        return true;
    }
    const EMetricPrecision precision = preview ? preview->getFormattingPrecision() : DEFAULT_PRECISION;
    IAlertQuestion question;
    question.message = CXLocalizedString("Incorrect value");
    // The two limits are formatted in the unit the user typed in, so the message can be compared
    // with the field.
    question.informative =
        numbered(QString::fromStdString(CXLocalizedString("The value should be between %@ and %@")))
            .arg(QString::fromStdString(CMetrics::toMetricStr(m_positionMin[axis], metric, precision, WITH_UNIT)),
                 QString::fromStdString(CMetrics::toMetricStr(m_positionMax[axis], metric, precision, WITH_UNIT)))
            .toStdString();
    question.critical = true;
    IAlert::run(this, question);
    // Puts the lights' own value back into the field in place of the refused text.
    updateControlsWithLightAt(selection(), kPosition);
    return false;
}

void ILampComposer::setYawText(const QString& text) {
    double degrees = 0;
    if (parse(text, DEGREES, degrees)) {
        // Wraps into -180 up to, but not including, 180: 190 gives 370, then 10, then -170. A
        // typed -190 gives -10, which is raised to 350 and ends at 170.
        float yaw = float(std::fmod(degrees + 180.0, 360.0));
        if (yaw < 0)
            yaw += 360.0f;
        yaw -= 180.0f;
        m_lightEditorImpl->setRotationValues(selection(), &yaw, nullptr);
    }
    // Runs for refused text too, so the field goes back to the stored angle.
    updateControlsWithLightAt(selection(), kSpot);
    redrawPreview();
}

void ILampComposer::setPitchText(const QString& text) {
    double degrees = 0;
    if (parse(text, DEGREES, degrees)) {
        // Wrapped like the yaw: 270 gives 450, then 90, then -90. There is no narrower limit for
        // pitch here.
        float pitch = float(std::fmod(degrees + 180.0, 360.0));
        if (pitch < 0)
            pitch += 360.0f;
        pitch -= 180.0f;
        // The null leaves the yaw out of the call, so typing a pitch does not send a direction.
        m_lightEditorImpl->setRotationValues(selection(), nullptr, &pitch);
    }
    updateControlsWithLightAt(selection(), kSpot);
    redrawPreview();
}

void ILampComposer::setLuminosity(float logValue) {
    // The limits match the slider's -175 to 175; a value outside them is dropped, not clamped.
    if (std::isfinite(logValue) && logValue >= -1.75f && logValue <= 1.75f)
        m_lightEditorImpl->setLuminosity(selection(), logValue);
    // kNothing matches none of the control groups, so the slider is not moved under the user's
    // hand.
    updateControlsWithLightAt(selection(), kNothing);
    redrawPreview();
}

void ILampComposer::setGlowSize(float size) {
    // Zero and negative sizes are ignored, and the refresh below then shows the size still stored.
    if (std::isfinite(size) && size > 0.0f)
        m_lightEditorImpl->setGlowSize(selection(), size);
    updateControlsWithLightAt(selection(), kGlow);
    redrawPreview();
}

void ILampComposer::setAttenuation(int term, const QString& text) {
    double v = 0;
    if (term >= 0 && term < 3 && parse(text, EMetric(-1), v)) {
        const float f = float(v);
        // One term is set at a time. The null pointers leave the other two out, so the selected
        // lights may differ in them.
        m_lightEditorImpl->setAttenuationValues(selection(), term == 0 ? &f : nullptr, term == 1 ? &f : nullptr,
                                                term == 2 ? &f : nullptr);
    }
    updateControlsWithLightAt(selection(), kAttenuation);
    redrawPreview();
}

void ILampComposer::setSpotOuter(const QString& text) {
    double v = 0;
    // There is no range check here; the refresh reads the angle back, so the field shows what the
    // editor holds after the call.
    if (parse(text, DEGREES, v))
        m_lightEditorImpl->setOuterSpotAngleValue(selection(), float(v));
    updateControlsWithLightAt(selection(), kSpotCone);
    redrawPreview();
}

void ILampComposer::setSpotFalloff(const QString& text) {
    double v = 0;
    // The falloff has no unit, so it is read as a plain number, unlike the cone angle.
    if (parse(text, EMetric(-1), v))
        m_lightEditorImpl->setFalloffValue(selection(), float(v));
    updateControlsWithLightAt(selection(), kSpotCone);
    redrawPreview();
}

void ILampComposer::setDiffuseColor(const QColor& colour) {
    if (!colour.isValid())
        return;
    // A colour picked in another model, such as HSV, is converted first, so the four parts are
    // read from an RGB colour.
    const QColor c = colour.toRgb();
    const CXColor value(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
    // The specular colour is passed as null, so this edit sends the diffuse one only.
    m_lightEditorImpl->setColors(selection(), &value, nullptr);
    // The well already shows the colour it has just sent, so its group is not filled again.
    updateControlsWithLightAt(selection(), kNothing);
    redrawPreview();
}

void ILampComposer::setSpecularColor(const QColor& colour) {
    if (!colour.isValid())
        return;
    const QColor c = colour.toRgb();
    const CXColor value(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
    // The mirror of setDiffuseColor: here the diffuse colour is the null one.
    m_lightEditorImpl->setColors(selection(), nullptr, &value);
    updateControlsWithLightAt(selection(), kNothing);
    redrawPreview();
}

void ILampComposer::changeCameraView(int type) {
    // A segment control with nothing selected may hand over a tag that is no preset; anything
    // outside the range leaves the camera alone.
    if (type < CCamera::ECDT_North || type > CCamera::ECDT_Bottom)
        return;
    // The flag must cover the whole camera move, since an event raised during it would otherwise
    // clear the chosen segment.
    m_resettingCamera = true;
    if (CView3DResourcer* camera = m_modelView->getPreviewController())
        m_lightEditorImpl->resetCameraTo(camera, CCamera::ECameraDefType(type));
    else
        m_lightEditorImpl->setCameraPreset(type);
    m_resettingCamera = false;
    m_modelView->requestRender();
}

void ILampComposer::setDaytime(int mode) {
    // The range reaches EDM_Custom, which is wider than the four segments offer, so other callers
    // can set that mode too.
    if (mode < CProject::EDM_Day || mode > CProject::EDM_Custom)
        return;
    m_lightEditorImpl->setDaytimeMode(CProject::EDaytimeMode(mode));
    m_modelView->requestRender();
}

// --- Refresh ---

void ILampComposer::refreshPosition(const std::vector<size_t>& indices) {
    const bool any = !indices.empty() && m_lightEditorImpl->getLightAt(indices.front());
    if (any) {
        // The limits come from the first light of the selection and then hold for all of it. With
        // nothing selected the earlier limits stay, and the controls are disabled.
        const auto [low, high] = m_lightEditorImpl->getLightSourceMinMaxPos(indices.front());
        for (int axis = 0; axis < 3; ++axis) {
            m_positionMin[axis] = double(low[axis]);
            m_positionMax[axis] = double(high[axis]);
        }
    }
    float v[3] = {0, 0, 0};
    const bool shown = any && m_lightEditorImpl->getPosValues(indices, &v[0], &v[1], &v[2]);
    const CProject* preview = m_lightEditorImpl->getPreviewProject();
    for (int axis = 0; axis < 3; ++axis) {
        // Rounding outwards keeps both limits within reach: -1.234 gives -124 and 1.234 gives 124.
        // The slider can therefore pass a limit by less than one hundredth.
        m_sliders[axis]->setRange(int(std::floor(m_positionMin[axis] * kPositionScale)),
                                  int(std::ceil(m_positionMax[axis] * kPositionScale)));
        m_steppers[axis]->setRange(m_positionMin[axis], m_positionMax[axis]);
        // The range has to be set before the value, because a slider forces its value into the
        // range it has at that moment.
        m_sliders[axis]->setValue(int(std::lround(double(v[axis]) * kPositionScale)));
        m_sliders[axis]->setEnabled(shown);
        // Left empty when no position could be read, so the field and the stepper are told that
        // there is no value instead of being shown 0.
        CControlValue<float> value;
        if (shown)
            value.value.addValue(v[axis]);
        UIUtils::updateSizeControl(m_locations[axis], m_steppers[axis], value, preview);
    }
}

void ILampComposer::updateControlsWithLightAt(const std::vector<size_t>& indices, int code) {
    // The code picks the group of controls to fill, with kAll for every group; an edit asks only
    // for the group it can affect.
    m_lastRefreshCode = code;
    // Raised before the first control is touched and lowered at the very end; the handlers that
    // check it ignore what the controls send in between.
    m_updating = true;
    m_lightEditorImpl->setAxesVisibility(true);
    const bool any = !indices.empty();
    if (code == kAll || code == kPosition)
        refreshPosition(indices);
    if (code == kAll || code == kGlow) {
        float size = 0;
        const bool has = any && m_lightEditorImpl->getGlowSize(indices, size);
        m_sliderGlowSize->setEnabled(has);
        // Without a readable size the slider keeps its old position and is only disabled.
        if (has)
            m_sliderGlowSize->setValue(int(std::lround(size * 100.0f)));
        m_glowSizeLabel->setEnabled(has);
    }
    if (code == kAll || code == kAttenuation) {
        float terms[3] = {0, 0, 0};
        const bool has = any && m_lightEditorImpl->getAttenuationValues(indices, &terms[0], &terms[1], &terms[2]);
        for (int term = 0; term < 3; ++term) {
            CControlValue<float> value;
            if (has)
                value.value.addValue(terms[term]);
            // No unit is given for the terms, in line with setAttenuation, which reads them as
            // plain numbers.
            UIUtils::updateSizeControl(m_atten[term], nullptr, value, EMetric(-1), DEFAULT_PRECISION);
        }
        float luminosity = 0;
        const bool lit = any && m_lightEditorImpl->getLuminosity(indices, luminosity);
        m_sliderLuminosity->setEnabled(lit);
        // A value of -0.5 goes to slider position -50. One that is not finite is skipped, since it
        // cannot be turned into a whole number.
        if (lit && std::isfinite(luminosity))
            m_sliderLuminosity->setValue(int(std::lround(luminosity * kLuminosityScale)));
    }
    if (code == kAll || code == kSpot || code == kSpotCone) {
        const CMultiValue<bool> spot = m_lightEditorImpl->isAllSpotLight(indices);
        // The angle and cone fields are filled only when every selected light is a spotlight; a
        // mixed selection shows the partial check mark and leaves them empty.
        const bool allSpot = spot.isSingle() && spot.getValue();
        m_spotDirectionLabel->setCheckState(spot.isMixed() ? Qt::PartiallyChecked
                                            : allSpot      ? Qt::Checked
                                                           : Qt::Unchecked);
        m_spotDirectionLabel->setEnabled(any);
        float yaw = 0, pitch = 0, outer = 0, falloff = 0;
        const bool turned = allSpot && m_lightEditorImpl->getRotationValues(indices, &yaw, &pitch);
        m_fieldYaw->setEnabled(turned);
        m_fieldPitch->setEnabled(turned);
        // Shown in whole degrees, so 44.6 reads 45. The stored angle stays 44.6 unless the user
        // types in the field.
        m_fieldYaw->setText(turned ? QString::number(double(yaw), 'f', 0) : QString());
        m_fieldPitch->setText(turned ? QString::number(double(pitch), 'f', 0) : QString());
        const bool cone = allSpot && m_lightEditorImpl->getOuterSpotAngleValue(indices, outer);
        const bool fall = allSpot && m_lightEditorImpl->getFalloffValue(indices, falloff);
        CControlValue<float> outerValue, falloffValue;
        if (cone)
            outerValue.value.addValue(outer);
        if (fall)
            falloffValue.value.addValue(falloff);
        UIUtils::updateSizeControl(m_spotlightOuter, nullptr, outerValue, DEGREES, DEFAULT_PRECISION);
        UIUtils::updateSizeControl(m_spotlightFalloff, nullptr, falloffValue, EMetric(-1), DEFAULT_PRECISION);
        m_spotOuterLabel->setEnabled(cone);
        m_spotFalloffLabel->setEnabled(fall);
    }
    if (code == kAll || code == kColors) {
        CXColor diffuse, specular;
        const bool has = any && m_lightEditorImpl->getColors(indices, &diffuse, &specular);
        // If no colours can be read, the wells keep the ones they show; they are still enabled, so
        // that a colour can be chosen for the selection.
        if (has) {
            m_diffuseColor->setColor(
                QColor::fromRgbF(diffuse.getRed(), diffuse.getGreen(), diffuse.getBlue(), diffuse.getAlpha()));
            m_specularColor->setColor(
                QColor::fromRgbF(specular.getRed(), specular.getGreen(), specular.getBlue(), specular.getAlpha()));
        }
        m_diffuseColor->setEnabled(any);
        m_specularColor->setEnabled(any);
    }
    // Set for every code, even kNothing, so the button always follows the selection passed in.
    m_removeLightBtn->setEnabled(any);
    // Only the groups that bear on the position, direction, cone or glow update the helpers; an
    // attenuation or colour refresh skips this.
    if (code == kAll || code == kPosition || code == kGlow || code == kSpot || code == kSpotCone)
        m_lightEditorImpl->updateLightPointAndSpotDirCone();
    m_updating = false;
}

} // namespace quillo
