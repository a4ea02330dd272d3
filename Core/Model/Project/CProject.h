#pragma once

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CRoot.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"
#include "Core/Model/Project/CDefaultMoulding.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CPrintInfo.h"
#include "Core/Model/Project/EVPrintingElement.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/View3D/CLightOwner.h"

#include <OgreColourValue.h>
#include <OgreMesh.h>
#include <OgrePlane.h>
#include <OgreQuaternion.h>
#include <OgreRenderTargetListener.h>
#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class Camera;
class Entity;
class Light;
class MovableObject;
class Ray;
class SceneManager;
class SceneNode;
class Viewport;
} // namespace Ogre

namespace sky {
class SkySystem;
} // namespace sky

namespace zelkcore {

class IProgressCallback;
class Auto2DRepresentationImageUpdater;
class CBuilding;
class CBuildingStorey;
class CCollisionDetection;
class CCommands;
class CCompass;
class CLightVisibilityDatabase;
class CPickHelper;
class CProduct;
class CRootSerializer;
class CSceneManager;
class CSite;
class CSpatialStructure;
class CView2DBaseResourcer;
class CViewContext;
class CXImage;
class CXTextAttributes;
class UIController;

// One open document: it owns the site and through it the product tree, the view contexts, the
// selection, the command objects and its scene, and collects in its change word what the next
// interface update must refresh.
class CProject : public CRoot, public CLightOwner, public Ogre::RenderTargetListener {
public:
    enum ESkyType : int {
        SKY_None = 0,
        SKY_Present = 2,
        SKY_Wanted = 3,
    };

    // The day time the sun is set for: four fixed times of the custom date, or the custom date and
    // time itself.
    enum EDaytimeMode : int {
        EDM_Day = 0,
        EDM_Night = 1,
        EDM_Morning = 2,
        EDM_Evening = 3,
        EDM_Custom = 4,
    };

    enum EAreaLabelType : int {
        EALT_Area = 1,
        EALT_Size = 2,
        EALT_AreaAndSize = 3,
    };

    enum EThumbnailMode : int {
        ETM_Plan = 1,
        ETM_3DView = 3,
        ETM_CameraPathStart = 4,
        ETM_Elevation = 5,
    };

    // Takes the controller over; it may be null: projects made for previews, the clipboard and the
    // library have none. While the engine runs the project gets its own scene manager and is known
    // to the global environment. Sky type 0 makes a site without terrain and never a sky.
    explicit CProject(UIController* controller, ESkyType skyType = SKY_None);
    CProject(const CProject&) = delete;
    CProject& operator=(const CProject&) = delete;
    ~CProject() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;

    // Releases the engine parts of the project and what refers to them (command objects, the UI
    // controller, the light visibility database); does nothing once they are gone or without an
    // engine. The destructor calls it too and frees what it left.
    void destroy();

    CSite* getSite() const { return m_site.get(); }
    // The site's compass; null without a site or compass.
    CCompass* getCompass() const;
    ESkyType getSkyType() const { return m_skyType; }
    CSelection* getSelection() { return &m_selection; }
    const CSelection* getSelection() const { return &m_selection; }
    // The undoable command object when asked for, else the plain one; the same object when there
    // is no undo manager.
    CCommands* getCommands(bool undoable) const;
    UIController* getUIController() const { return m_pUIController; }
    // Renders the automatic plan and elevation pictures of the project's products.
    Auto2DRepresentationImageUpdater* get2DRepresentationImageUpdater() const { return m_imageUpdater.get(); }
    // The project's scene manager exists only while the 3D engine runs.
    CSceneManager* getSceneManager() const;
    Ogre::SceneManager* getOgreSceneManager() const;
    // The project's own node, under the scene manager's root: the site's node and the project's
    // lights hang under it. Null without a scene.
    Ogre::SceneNode* getSceneNode() const;
    Ogre::SceneNode* getRootSceneNode() const;
    // Brings the engine's scene nodes up to date with the model's placements; nothing without an
    // engine.
    void updateSceneGraph();
    // What the project's lights and cameras can see.
    CLightVisibilityDatabase* getLVDB() const { return m_lvdb.get(); }
    void invalidateAllVisibilityVolumes();

    // Renders the planar reflections of the elements the camera sees, the largest on screen first,
    // into the scene manager's shared reflection textures; the number rendered. The 3D view calls
    // it before each render of its viewport.
    unsigned updateElementReflections(const Ogre::Camera* camera, const Ogre::Viewport* viewport);
    // Every element forgets its rendered reflections.
    void resetReflections();
    // The scene manager stops leading back to the project, as the project is about to go.
    void disableSceneManagerBackLink();

    // The picker of the project's scene; null without an engine.
    CPickHelper* getPickHelper() const { return m_pickHelper.get(); }
    // The walking body of the 3D view's camera; null without an engine.
    CCollisionDetection* getCollisionDetection() const { return m_collisionDetection.get(); }
    // The nearest element along the ray, within `length`, that can carry `product`: `length`
    // becomes the hit distance and `angle` the turn about z that makes the reversed ray meet the
    // hit surface head on. Null when nothing is hit.
    CProduct* getFirstElementPickedByGluingRay(const Ogre::Camera* camera, const Ogre::Ray& ray, float& length,
                                               float& angle, const CObjPointer<CProduct>& product) const;
    // Whether the engine object may carry the product.
    static bool canMovableObjectBeGluingTarget(Ogre::MovableObject* object, int subEntity, const CProduct* product);
    // The product under the ray within 100 metres, its part and the hit point. Unless raw, the
    // terrain counts as nothing, a product in groups as its outermost group, a moulding as the
    // side of what it runs along and a filling as its opening.
    bool getFirstProductPickedByRay(const Ogre::Camera* camera, const Ogre::Ray& ray, PickedProductInfo& info,
                                    bool raw) const;
    // Every product along the ray within 100 metres by the same rules, nearest first; false
    // without a picker or a site.
    bool getProductsPickedByRay(const Ogre::Camera* camera, const Ogre::Ray& ray,
                                std::vector<PickedProductInfo>& products, bool raw) const;
    // The part a sub-mesh stands for: its name's leading decimal number, alone or before ";";
    // -1 for any other name and for objects that are not entities.
    static int getPartFromSubEntityIndex(const Ogre::MovableObject* object, int index);
    static int getPartFromSubEntityIndex(const Ogre::MeshPtr& mesh, int index);
    // The wall, roof side or slab under the ray, tested against the mesh `getTestedMesh` gives;
    // for a panel host also the distance, the part hit and, when asked, the normal of the face hit
    // in world space (not normalised). Null when none is hit.
    CProduct* getFirstPanelHostPickedByRay(const Ogre::Camera* camera, const Ogre::Ray& ray, float& distance,
                                           int& part, Ogre::Vector3& point, Ogre::Vector3* normal = nullptr) const;
    // The mesh that stands for a panel host's entity in that pick: its own for slabs; walls and
    // roof sides have no full mesh of their own to test yet, so theirs too. Null for other
    // products.
    static Ogre::MeshPtr getTestedMesh(const Ogre::Entity* entity);
    // Elements can be picked, from both sides when they switch culling off.
    static Ogre::Plane::Side canMovableObjectBePicked(Ogre::MovableObject* object, int subEntity, void* userData);

    // Visits the site's cameras, compass and camera paths, which stand outside every storey.
    void visitExternal(CVisitor* visitor);
    // Walks the product tree from the site; the project itself is not visited.
    void visitAll(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth);

    // --- Change word and refresh ---

    // What changed since the last interface update, as bits.
    uint32_t getChangedFlags() const { return m_changedFlags; }
    void addChangedFlags(uint32_t bits) { m_changedFlags |= bits; }
    void setChangedFlags(uint32_t bits) { m_changedFlags = bits; }
    // True from construction until the first full refresh.
    bool isFirstUpdatePending() const { return m_firstUpdatePending; }

    // Set while a view drags or builds something, so that heavy refresh steps wait.
    bool isOperationInProgress() const { return m_operationInProgress; }
    void setOperationInProgress(bool inProgress) { m_operationInProgress = inProgress; }

    // Brings bounds, redraw areas and 3D representations up to date with the change word, for the
    // given 2D views (plan first). The UI controller clears the word afterwards.
    void update(bool refreshInspector, bool refresh3D, const std::vector<CView2DBaseResourcer*>& views);
    // Recomputes every product's bounds in the views.
    void forceUpdateAllViewBoxes(const std::vector<CView2DBaseResourcer*>& views);
    // Redraws in the view the old areas of the products removed since the last refresh.
    void invalidateRemovedProductViewRects(CView2DBaseResourcer* view);
    // Rebuilds under the engine lock every 3D representation marked invalid. With a progress sink,
    // the share of the products walked is told to it as the walk goes; false when it asked to stop,
    // what is left being rebuilt by the next update.
    bool updateInvalid3DRepresentations(IProgressCallback* progress = nullptr);
    // With solid-kernel meshes, marks for rebuilding the product and the elements it cuts or joins,
    // both where its body was and where it is now.
    void invalidateSubtractedProduct(CProduct* product, bool notInOperation);
    void _update2DViews();

    // Keeps a removed product's cached view bounds, one list per 2D view, so that its old area is
    // redrawn.
    void fillRemovedProductViewRects(const CProduct* product);
    const std::vector<CXRect>& getRemovedProductViewRects(unsigned viewId) const {
        return m_removedProductViewRects[viewId < 2 ? viewId : 0];
    }

    // --- View contexts and the current structure ---

    // The first context of the plan (4), the 3D view (3) or the elevation view (7); null for any
    // other kind.
    CViewContext* getViewContext(IfcGeometricProjectionEnum kind) const;
    void addViewContext(CViewContext* context);
    void removeViewContext(IfcGeometricProjectionEnum kind);
    void setupViewContextEvent(CViewContext* context);
    // Both set change bit 0x1000; nothing without a 3D context.
    void setViewContextCameraPositionAndOrientation(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void setViewContextCameraAdditionalParameters(const AdditionalCameraParameters& parameters);
    // A new document's 3D camera, while nothing has placed it, is put where it sees what is drawn:
    // from the south-west, 30 degrees down, at the distance that frames the model as the
    // predefined views do. True when it was placed; nothing is drawn, no 3D context, a selected
    // camera or a camera placed before leave it where it is.
    bool placeUntouchedCameraOverModel();
    // The plan and 3D views show the structure; the elevation view keeps what it edits.
    void setCurrentSpatialStructure(CSpatialStructure* structure);
    CSpatialStructure* getCurrentSpatialStructurePtr(IfcGeometricProjectionEnum kind) const;
    // The plan's current structure when it is a storey of a building; null otherwise.
    CBuildingStorey* getCurrentBuildingStorey() const;
    CBuilding* getCurrentBuilding() const;
    // The foundation slab of the current building, and the slab above the current storey.
    CProduct* getCurrentBasementSlab() const;
    CProduct* getCurrentBuildingSlab() const;
    int getCurrentDefaultWallType() const { return m_currentDefaultWallType; }
    // The products an inspector group edits together.
    std::vector<CObjPointer<CProduct>> getAllSelectedWithMultiId(unsigned group, bool exact) const;
    // The elevation context inspects `newProduct` (or nothing) instead, drawn where the old one
    // was.
    void replaceInspectingProductInEV(const CProduct* oldProduct, CProduct* newProduct);

    // --- Printing ---

    const CPrintInfo& getPrintInfo() const { return m_printInfo; }
    void setPrintInfo(const CPrintInfo& info) { m_printInfo = info; }
    const std::vector<EVPrintingElement>& getEVPrintingElements() const { return m_evPrintingElements; }
    // False, appending nothing, for a null product or one already listed with the same view.
    bool addEVPrintingElement(const EVPrintingElement& element, const CProduct* product);
    // Takes the queued element at `index` out as one undoable step; false for an index out of range.
    bool removeEVPrintingElement(size_t index);
    // Puts an element back at `index` (at the end when beyond it), undoably.
    void insertEVPrintingElement(size_t index, const EVPrintingElement& element);

    // --- Scene, sun and sky ---

    // Makes the scene manager, the picker and the project's lights' place in the scene when the
    // engine runs, then configures the scene.
    void createScene();
    void setupSceneManager();
    void destroyScene();
    void removeAllLights() override;
    // Keeps one directional light looking down from the viewer's side.
    void initLights(bool specular);
    // The sky of the scene; null for sky type 0, without an engine and until the scene is set up.
    sky::SkySystem* getSky() const { return m_sky.get(); }
    // Sets the sky, sun and moon for the project's orientation, place, cloudiness and date and
    // time; nothing without a sky.
    void updateSky();
    // The sky follows the camera of the viewport about to render.
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override;
    void createDeviceDependedResources() {}
    // The sky goes with the render device; the next scene set-up makes it again.
    void destroyDeviceDependedResources();
    // The sun or moon light of the sky, and the project's own light beside it; null without a sky.
    Ogre::Light* getSkyLight() const;
    Ogre::Light* getEyeLight() const;
    bool isSkyLightEnabled() const { return m_skyLightEnabled; }
    void setSkyLightEnabled(bool enabled);
    // The turn of the site from north, in radians: the compass shows it and the sun follows it.
    float getWorldOrientationAngle() const { return m_worldOrientationAngle; }
    void setWorldOrientationAngle(float angle);
    void switchShadowTechnique(bool textureShadows);

    EDaytimeMode getDaytimeMode() const { return m_daytimeMode; }
    void setDaytimeMode(EDaytimeMode mode) { m_daytimeMode = mode; }
    CXDateTime getCustomDateTime() const { return m_customDateTime; }
    void setCustomDateTime(CXDateTime dateTime) { m_customDateTime = dateTime; }
    // The custom mode's time of day sorted into the fixed modes.
    EDaytimeMode getApproximateDaytimeMode() const;
    // The local date and time the sun is set for.
    CXDateTime getEffectiveDateTime() const;
    // That time in universal time: by the time zone when it is known, else by the longitude.
    CXDateTime getEffectiveUtcDateTime() const;
    // The ambient light and ground colour for the day time; `lighting` false and render quality 0
    // give the brighter ambient.
    void getAmbientLightColor(Ogre::ColourValue& ambient, Ogre::ColourValue& ground, bool lighting) const;
    float getLatitudeKoef() const { return m_latitudeKoef; }
    float getLongitudeKoef() const { return m_longitudeKoef; }
    void setGeoLocation(float latitudeKoef, float longitudeKoef) {
        m_latitudeKoef = latitudeKoef;
        m_longitudeKoef = longitudeKoef;
    }
    const std::string& getTimeZoneName() const { return m_timeZoneName; }
    void setTimeZoneName(const std::string& name) { m_timeZoneName = name; }
    float getCloudiness() const { return m_cloudiness; }
    const Ogre::ColourValue& getGroundColor() const { return m_groundColor; }
    // The colour that tints the lower ambient light; previews light their object evenly with white.
    void setGroundColor(const Ogre::ColourValue& colour) { m_groundColor = colour; }

    // --- Defaults and display settings ---

    // Takes the unit system, precision and area labels from the settings for a project made from
    // a template; with `keepUnits` the project's own unit system stays, as a template written in
    // feet and inches opens in them.
    void initDefaultsFromGlobalSettings(bool keepUnits = false);
    // A building nobody has drawn in yet (one storey, no walls) takes storey height, slab
    // thicknesses, elevation and wall thickness rounded to the unit system, through the undoable
    // command object when asked.
    void adjustDefaultsToCurrentMetric(bool undoable);
    EMetric getDefaultMetricIndex() const { return m_metric; }
    bool getSuppressUnits() const { return m_suppressUnits; }
    // Ignored above index 7 or when nothing changes; dimensions and labels follow.
    void setDefaultMetricIndex(EMetric metric, bool suppressUnits);
    bool isShowGrid() const { return m_showGrid; }
    void setShowGrid(bool show) { m_showGrid = show; }
    bool isShowFrustum() const { return m_showFrustum; }
    void setShowFrustum(bool show) { m_showFrustum = show; }
    // Whether the 2D views show the guides an operation snaps to.
    bool isShowGuidelines() const { return m_showGuidelines; }
    void setShowGuidelines(bool show) { m_showGuidelines = show; }
    EMetricPrecision getFormattingPrecision() const { return m_formattingPrecision; }
    void setFormattingPrecision(EMetricPrecision precision) { m_formattingPrecision = precision; }
    void setSuppressUnits(bool suppress) { setDefaultMetricIndex(m_metric, suppress); }
    int getDefaultAreaLabelType() const { return m_areaLabelType; }
    void setDefaultAreaLabelType(int type);
    // The label of a room of that area and size, as the area label type says.
    std::string getFormattedArea(float area, const CXSize& size) const;

    float getDefaultStoreyHeight() const { return m_defaultStoreyHeight; }
    void setDefaultStoreyHeight(float height) { m_defaultStoreyHeight = height; }
    float getDefaultSlabThickness() const { return m_defaultSlabThickness; }
    void setDefaultSlabThickness(float thickness) { m_defaultSlabThickness = thickness; }
    float getDefaultWallThickness() const { return m_defaultWallThickness; }
    // The default wall material at that index; empty beyond the list.
    std::string getDefWallMaterialName(size_t index) const;
    // The first default moulding of that slot; null for none.
    const CDefaultMoulding* getDefMoulding(EMouldingSlot slot) const;
    void setDefMoulding(const CDefaultMoulding& moulding);
    const std::vector<CDefaultMoulding>& getDefMouldings() const { return m_defaultMouldings; }
    const std::string& getDefPanelMaterial() const { return m_panelMaterial; }
    const std::string& getDefFloorMaterial() const { return m_floorMaterial; }
    const std::string& getDefCeilingMaterial() const { return m_ceilingMaterial; }
    // The tile size, in centimetres, of the default panel, floor and ceiling materials.
    const CXSize& getDefSurfaceMaterialSize() const { return m_surfaceMaterialSize; }
    float getContourFlatness() const { return m_contourFlatness; }
    // The plan scale new projects start with.
    float getPlanScale() const { return m_planScale; }
    const std::string& getCopyright() const { return m_copyright; }
    const std::string& getAuthor() const { return m_author; }
    const std::string& getDescription() const { return m_description; }
    bool isTemplate() const { return m_isTemplate; }
    void setTemplate(bool isTemplate) { m_isTemplate = isTemplate; }
    const CInterfaceSettings& getInterfaceSettings() const { return m_interfaceSettings; }
    void setInterfaceSettings(const CInterfaceSettings& settings) { m_interfaceSettings = settings; }

    // The style new texts take; null until one is set.
    const CXTextAttributes* getDefaultTextAttributes() const { return m_defaultTextAttributes.get(); }
    void setDefaultTextAttributes(const CXTextAttributes& attributes);
    // The caption styles of dimensions (19), texts (17) and room slabs (10); null for other ids.
    const CXTextAttributes* getCaptionAttributes(EClassIdentification classId) const;
    // The style of dimension labels, and whether new dimensions draw their dimension line
    // (else short extension lines only) and arrows (else ticks).
    const CXTextAttributes& getMeasurementTextAttributes() const { return *m_captionAttributes[0]; }
    void setMeasurementTextAttributes(const CXTextAttributes& attributes);
    bool getMeasurementDefDimensionLine() const { return m_measurementDefDimensionLine; }
    void setMeasurementDefDimensionLine(bool shown) { m_measurementDefDimensionLine = shown; }
    bool getMeasurementDefArrow() const { return m_measurementDefArrow; }
    void setMeasurementDefArrow(bool arrows) { m_measurementDefArrow = arrows; }

    bool getShowSlabLabels() const { return m_showSlabLabels; }
    void setShowSlabLabels(bool show);
    bool getFadeLockedObjectsIn2D() const { return m_fadeLockedObjectsIn2D; }
    void setFadeLockedObjectsIn2D(bool fade) { m_fadeLockedObjectsIn2D = fade; }
    // Whether the plan draws lamps hung from the ceiling.
    bool getShowCeilingLamps() const { return m_showCeilingLamps; }
    void setShowCeilingLamps(bool show);
    bool getShowEVProductsInSlice() const { return m_showEVProductsInSlice; }
    void setShowEVProductsInSlice(bool show);
    bool getShowBottomStoreyIn2D() const { return m_showBottomStoreyIn2D; }
    bool getShowTopStoreyIn2D() const { return m_showTopStoreyIn2D; }
    // The window's switches; the plan redraws on its next pass.
    void setShowBottomStoreyIn2D(bool show) { m_showBottomStoreyIn2D = show; }
    void setShowTopStoreyIn2D(bool show) { m_showTopStoreyIn2D = show; }
    bool getScaleDependentFontSizes() const { return m_scaleDependentFontSizes; }
    // How storeys are numbered in their default names: 0 the ground storey is 0, 1 the storeys
    // above it count from 2, 2 the ground storey is 1. Setting it renames the storeys of the
    // site's first building.
    int getDefaultStoreyNames() const { return m_defaultStoreyNames; }
    void setDefaultStoreyNames(int mode);
    // Not 0: products get automatic plan pictures rendered from their model; 0: vector outlines.
    int getUseAutoRepresentations() const { return m_useAutoRepresentations; }
    void setUseAutoRepresentations(int use) { m_useAutoRepresentations = use; }
    int getMeshGenerationMode() const { return m_meshGenerationMode; }
    // Every building element is rebuilt in 3D for a changed mode.
    void setMeshGenerationMode(int mode);
    int getThumbnailMode() const { return m_previewMethod; }
    void setThumbnailMode(int mode);

    // --- Values the numbered property edits reach ---

    void setAuthor(const std::string& text) { m_author = text; }
    void setCopyright(const std::string& text) { m_copyright = text; }
    void setDescription(const std::string& text) { m_description = text; }
    void setCloudiness(float cloudiness) { m_cloudiness = cloudiness; }
    const std::string& getNearestCity() const { return m_nearestCity; }
    void setNearestCity(const std::string& city) { m_nearestCity = city; }
    // Sets the sun and sky for the current day time, location and clouds.
    void _updateCaelum() { updateSky(); }
    void setDefaultWallThickness(float thickness) { m_defaultWallThickness = thickness; }
    // Sides 0 and 1 only; false for any other index.
    bool setDefWallMaterialName(size_t index, const std::string& name);
    // (0, 0) beyond the list.
    CXSize getDefWallMaterialSize(size_t index) const;
    bool setDefWallMaterialSize(size_t index, const CXSize& size);
    // Stroke, fill and hatch new walls draw with in plan.
    const CDrawingInfo& getDefWallDrawingInfo() const { return m_defaultWallDrawing; }
    void setDefWallDrawingInfo(const CDrawingInfo& info) { m_defaultWallDrawing = info; }
    bool isCustomScaleSet() const { return m_customScaleSet; }
    void setCustomScaleSet(bool set) { m_customScaleSet = set; }
    const std::string& getScaleNominator() const { return m_scaleNominator; }
    const std::string& getScaleDenominator() const { return m_scaleDenominator; }
    void setCustomScaleTexts(const std::string& nominator, const std::string& denominator) {
        m_scaleNominator = nominator;
        m_scaleDenominator = denominator;
    }
    bool getCopyContentToBundle() const { return m_copyContentToBundle; }
    void setCopyContentToBundle(bool copy) { m_copyContentToBundle = copy; }
    void setScaleDependentFontSizes(bool dependent) { m_scaleDependentFontSizes = dependent; }
    void setContourFlatness(float flatness) { m_contourFlatness = flatness; }
    void setDefaultWallType(int type) { m_currentDefaultWallType = type; }

    // The preview image of the document; empty until one is rendered or set.
    const std::shared_ptr<CXImage>& getThumbnailImage() const { return m_thumbnailImage; }
    void setThumbnailImage(const std::shared_ptr<CXImage>& image);
    // An image of the project, `size` pixels, drawn off screen on the main thread: the current
    // storey's plan on white (1), the 3D view from its context's camera (3) or from the start of
    // the selected camera path (4). Each call hands out a new picture. The empty image for other
    // modes and when nothing could be drawn (no engine, no render target, a size of 0 or beyond
    // what a picture holds).
    std::shared_ptr<CXImage> generateThumbnail(int mode, const CXSize& size);

    // Sets an engine camera from a stored camera: in the model frame the camera looks along +X with
    // +Z up, else the orientation is the engine's. Orthographic sizes are kept within what the
    // site's box allows.
    void setupViewParametersForCamera(Ogre::Camera* camera, const Ogre::Vector3& position,
                                      const Ogre::Quaternion& orientation, const AdditionalCameraParameters& parameters,
                                      bool modelFrame) const;
    void calculateMinMaxOrthoCameraProjectionHeight(float& minimum, float& maximum) const;
    void calculateMinMaxOrthoCameraNearClip(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                            float& minimum, float& maximum) const;

    // The document being opened: once it is shown and no automatic pictures wait, the settings
    // learn that it opened and the path is cleared.
    void setOpeningPath(const std::string& path) { m_openingPath = path; }
    void endRedrawAfterOpening();
    bool isRedrawAfterOpening() const { return m_redrawAfterOpening; }
    // --- Documents ---

    // The whole project written into or read from a document: the window layout, then "Project"
    // with the settings and, last, the site with every product. The slot of the model root keeps
    // no result; serializeDocument() gives it.
    void serialize(CRootSerializer& serializer) override;
    // False after a read that did not find the document whole: without "Project" or "Site" the
    // project is marked corrupted, so that it is never saved over the document it came from.
    bool serializeDocument(CRootSerializer& serializer);
    // Reads the document's material scripts, then the project; the result of serializeDocument().
    bool loadDocument(CRootSerializer& serializer);
    // Writes the project, then the scripts of its materials into the writer.
    bool saveDocument(CRootSerializer& serializer);
    // Set by a read of a damaged document, or of one that says it was saved damaged.
    bool isCorrupted() const { return m_isCorrupted; }

private:
    void initDefaults();
    void createSky();
    // The refresh's requests to the views of the UI controller.
    void refreshViewControllers(bool full, bool refresh3D);

    void serializeInterfaceSettings(CRootSerializer& serializer);
    void serializeViewContexts(CRootSerializer& serializer);
    void serializeViewContext(CViewContext& context, CRootSerializer& serializer);
    void serializeProjectSetup(CRootSerializer& serializer);
    void serializeDefaults(CRootSerializer& serializer);
    void serializeDefaultMouldings(CRootSerializer& serializer);
    void serializePrintInfo(CRootSerializer& serializer);
    void serializeEVPrintingElements(CRootSerializer& serializer);
    void repairViewsAfterReading(CRootSerializer& serializer);

    std::shared_ptr<Auto2DRepresentationImageUpdater> m_imageUpdater;
    std::unique_ptr<CPickHelper> m_pickHelper;
    std::unique_ptr<CCollisionDetection> m_collisionDetection;
    std::unique_ptr<CLightVisibilityDatabase> m_lvdb;
    std::unique_ptr<sky::SkySystem> m_sky;
    CObjPointer<CSite> m_site;
    std::vector<CObjPointer<CViewContext>> m_viewContexts;
    CSceneManager* m_pSceneManager = nullptr;
    Ogre::SceneNode* m_pSceneNode = nullptr;
    ESkyType m_skyType;
    CSelection m_selection;
    std::unique_ptr<CCommands> m_plainCommands;
    std::unique_ptr<CCommands> m_undoableCommands;
    UIController* m_pUIController;
    std::shared_ptr<CXImage> m_thumbnailImage;

    bool m_isCorrupted = false;
    bool m_isTemplate = false;
    bool m_operationInProgress = false;
    uint32_t m_changedFlags = 0;
    bool m_firstUpdatePending = true;
    std::vector<CXRect> m_removedProductViewRects[2];
    int m_currentDefaultWallType = 0;
    Ogre::ColourValue m_groundColor{0.3059f, 0.4f, 0.1019f, 1.0f};

    bool m_skyLightEnabled = true;
    float m_defaultStoreyHeight = 3.0f;
    float m_defaultSlabThickness = 0.2f;
    float m_defaultWallThickness = 0.25f;
    float m_defaultLengths[2] = {0.0f, 0.0f};
    std::vector<std::pair<std::string, CXSize>> m_defaultWallMaterials;
    CDrawingInfo m_defaultWallDrawing;
    std::vector<CDefaultMoulding> m_defaultMouldings;
    std::string m_panelMaterial;
    std::string m_floorMaterial;
    std::string m_ceilingMaterial;
    CXSize m_surfaceMaterialSize{64.0f, 64.0f};
    std::shared_ptr<CXTextAttributes> m_captionAttributes[3];
    std::shared_ptr<CXTextAttributes> m_defaultTextAttributes;
    bool m_measurementDefDimensionLine = true;
    bool m_measurementDefArrow = false;
    float m_contourFlatness = 0.5f;
    float m_planScale = 0.01f;

    std::string m_author;
    std::string m_copyright;
    std::string m_description;
    EMetric m_metric = METERS;
    int m_areaLabelType = EALT_Area;
    EMetricPrecision m_formattingPrecision = DEFAULT_PRECISION;
    int m_defaultStoreyNames = 0;
    bool m_customScaleSet = false;
    std::string m_scaleNominator;
    std::string m_scaleDenominator;
    bool m_suppressUnits = false;
    bool m_showSlabLabels = true;
    bool m_showGuidelines = true;
    bool m_showGrid = false;
    bool m_showFrustum = true;
    bool m_showBottomStoreyIn2D = true;
    bool m_showTopStoreyIn2D = false;
    bool m_copyContentToBundle = true;
    bool m_scaleDependentFontSizes = true;
    bool m_fadeLockedObjectsIn2D = true;
    bool m_showCeilingLamps = true;
    bool m_showEVProductsInSlice = false;
    bool m_showMagnifier = true;
    int m_previewMethod = 0;
    int m_useAutoRepresentations = 0;
    int m_meshGenerationMode = 1;

    EDaytimeMode m_daytimeMode = EDM_Day;
    CXDateTime m_customDateTime;
    float m_cloudiness = 0.3f;
    float m_worldOrientationAngle = 0.0f;
    float m_latitudeKoef = 0.0f;
    float m_longitudeKoef = 0.0f;
    std::string m_timeZoneName;
    std::string m_nearestCity;

    CInterfaceSettings m_interfaceSettings;
    CPrintInfo m_printInfo;
    std::vector<EVPrintingElement> m_evPrintingElements;
    std::string m_openingPath;
    bool m_redrawAfterOpening = false;
};

} // namespace zelkcore
