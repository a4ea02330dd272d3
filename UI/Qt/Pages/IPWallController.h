#pragma once

#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Model/Products/CObjPointer.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"

#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <QVariantMap>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace zelkcore {
class CProduct;
class CWall;
} // namespace zelkcore

namespace quillo {

class ICustomSegmentedControl;
class IMasterWallInfoButton;
class IMasterWallsPopoverController;
class IStepper;
class IWallPreviewImageView;

// The Object tab's page for walls: thickness and length with the side or end that keeps its
// place, wall type, heights and elevation of free walls, the curvature and segmentation of arc
// walls, the mouldings of the four corners of the section, flipping the sides and the side the
// material page works on. With no wall selected it edits the defaults of the next wall.
class IPWallController : public IInspectorSubview {
public:
    // The group boxes, stacked top to bottom.
    enum Box { CurtainBox = 0, CurvatureBox, SegmentationBox, AllOtherBox, BoxCount };
    // Box frames for the visibility: each keeps its x, width and the gap above it; a hidden box
    // takes no height and no gap.
    static std::array<QRect, BoxCount> stackedBoxFrames(const std::array<QRect, BoxCount>& nib,
                                                        const std::array<bool, BoxCount>& visible);
    // A profile as a square icon of `side` points: filled, mirrored when asked.
    static QPixmap makeImageByPath(const QPainterPath& path, float scale, bool flip, const QColor& colour, int side);

    explicit IPWallController(QWidget* parent = nullptr);
    ~IPWallController() override;

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void inspectorVisibilityWillChange(bool visible) override;

    // --- Actions ---
    void setWallType();
    void setWallThickness(QWidget* sender);
    void setWallLength(QWidget* sender);
    void thicknessChangeDirectionChanged();
    void resizeDirectionChanged();
    void flipWallSides();
    void setWallStartHeight(QWidget* sender);
    void setWallEndHeight(QWidget* sender);
    void setWallElevation(QWidget* sender);
    void setElevationLock();
    void setStartEndHightLinked();
    // The curvature slider: a press begins (making a straight wall an arc wall), moves continue,
    // and the end follows once the slider is let go.
    void curvatureBegan();
    void curvatureMoved();
    void curvatureSliderEnded();
    void segmentationBegan();
    void segmentationMoved();
    void segmentationSliderEnded();
    void setPlinth(int corner);
    void setPlinthWidth(int corner, QWidget* sender);
    void setPlinthHeight(int corner, QWidget* sender);
    void setPlinthDefaultSize(int corner);
    void selectWallSide();

    // --- Arc-wall conversions of the inspected project ---
    bool makeArcWallsFromMasterWall(const zelkcore::CObjPointer<zelkcore::CWall>& wall,
                                    std::vector<zelkcore::CObjPointer<zelkcore::CProduct>>& arcWalls);
    // Every selected wall becomes an arc; the new walls of all of them are selected.
    void makeArcWallsFromSelectedWalls(bool close);
    void makeLineWallFromSelectedArcWalls();

    // --- Mouldings ---
    void loadPlinths();
    void initPlinthControls();
    void updatePlinthPreview();

    // --- Wall templates ---
    // The templates of the project's kind of unit ("MasterWallsMetric.xml" for millimetres,
    // centimetres and metres, else "MasterWalls.xml") from every content location in order, a
    // later file's top-level entries replacing the earlier ones'.
    void loadMasterWalls();
    // The project's unit, or without a project the settings', is millimetres, centimetres or metres.
    bool usesMetricUnits() const;
    const QVariantMap& getMasterWalls() const { return m_masterWalls; }
    bool areMasterWallsLoaded() const { return m_bMasterWallsLoaded; }
    bool areMasterWallsMetric() const { return m_bMasterWallsAreMetric; }
    // Every material the templates name.
    void cacheOutlineMaterials();
    static void addMaterialsFromDict(const QVariantMap& dictionary, std::set<std::string>& materials);
    const std::set<std::string>& outlineMaterials() const { return m_outlineMaterials; }
    // The name of the first template found depth-first that is the project's default; empty
    // when there is none.
    QString getCurrentMasterWallName(const QVariantMap& dictionary) const;
    // The popover, made on first use.
    IMasterWallsPopoverController* getMasterWallsPopover();
    // Opens the popover below the template button, or closes it when it is open.
    void masterWallShowHide();
    bool isMasterWallsPopoverShown() const { return m_bMasterWallsPopoverShown; }
    // The popover closed, however it was.
    void masterWallsPopoverClosed() { m_bMasterWallsPopoverShown = false; }
    // The kind of material preview changed: every preview is drawn again.
    void materialPreviewTypeChanged();
    // A material's new preview: the outline and the button show it when they use it.
    void materialPreviewGenerated(const std::string& material);

    // --- Template button and material previews ---
    void updateDefMaterialIndicator(zelkcore::CProject* project);
    QPixmap getCachedPreviewImage(const std::string& material);
    void clearPreviewImagesCache(const std::string* material);
    void updateBoxesVisibility();
    bool isBoxVisible(Box box) const { return m_boxesVisibility[size_t(box)]; }

    // --- Controls, for the window and its tests ---
    QLineEdit* thicknessField() const { return m_wallThickness; }
    IStepper* thicknessStepper() const { return m_wallThicknessStepper; }
    QLineEdit* lengthField() const { return m_wallLength; }
    IStepper* lengthStepper() const { return m_wallLengthStepper; }
    QComboBox* wallTypePopup() const { return m_wallTypePopup; }
    QSlider* curvatureSlider() const { return m_CurvatureSlider; }
    QSlider* segmentationSlider() const { return m_arcWallSegmentationSlider; }
    QComboBox* plinthPopup(int corner) const { return m_plinthPopup[size_t(corner)]; }
    QLineEdit* plinthWidthField(int corner) const { return m_plinthWidth[size_t(corner)]; }
    IStepper* plinthWidthStepper(int corner) const { return m_plinthWidthStepper[size_t(corner)]; }
    QPushButton* plinthDefaultButton(int corner) const { return m_plinthDefault[size_t(corner)]; }
    IWallPreviewImageView* wallPreview() const { return m_pWallImageView; }
    QPushButton* flipButton() const { return m_flipWallButton; }
    QPushButton* makeArcButton() const { return m_makeArcButton; }
    QPushButton* makeLineButton() const { return m_makeLineButton; }
    IMasterWallInfoButton* masterWallButton() const { return m_masterWallShowButton; }
    QWidget* box(Box box) const { return m_boxes[size_t(box)]; }

protected:
    // The calls the page makes of the command object, one place each so that their order shows.
    virtual bool continuousCommand(int flags, zelkcore::EPropertyKey key, float* value);
    virtual bool applyMoulding(int value, zelkcore::EPropertyKey key);
    virtual bool applyMoulding(float value, zelkcore::EPropertyKey key);

private:
    static QComboBox* newMouldingPopUp();
    void buildControls();
    QWidget* buildCurtainBox();
    QWidget* buildCurvatureBox();
    QWidget* buildSegmentationBox();
    QWidget* buildAllOtherBox();
    void updateMouldingControls(const void* collector, zelkcore::CProject* project);
    void setSizeKey(QWidget* sender, zelkcore::EPropertyKey key);
    float curvatureAngle() const;

    QLineEdit* m_wallThickness = nullptr;
    IStepper* m_wallThicknessStepper = nullptr;
    ICustomSegmentedControl* m_thicknessResizeTypeSegmented = nullptr;
    QLineEdit* m_wallLength = nullptr;
    IStepper* m_wallLengthStepper = nullptr;
    ICustomSegmentedControl* m_lengthResizeTypeSegmented = nullptr;
    QComboBox* m_wallTypePopup = nullptr;
    QLineEdit* m_startHeight = nullptr;
    IStepper* m_startHeightStepper = nullptr;
    QLineEdit* m_endHeight = nullptr;
    IStepper* m_endHeightStepper = nullptr;
    QCheckBox* m_startEndHightLinked = nullptr;
    QLineEdit* m_elevation = nullptr;
    IStepper* m_elevationStepper = nullptr;
    QCheckBox* m_elevationLock = nullptr;
    QSlider* m_CurvatureSlider = nullptr;
    QSlider* m_arcWallSegmentationSlider = nullptr;
    std::array<QWidget*, BoxCount> m_boxes{};
    QWidget* m_boxesHolder = nullptr;
    std::array<QComboBox*, 4> m_plinthPopup{};
    std::array<QLineEdit*, 4> m_plinthWidth{};
    std::array<IStepper*, 4> m_plinthWidthStepper{};
    std::array<QLineEdit*, 4> m_plinthHeight{};
    std::array<IStepper*, 4> m_plinthHeightStepper{};
    std::array<QPushButton*, 4> m_plinthDefault{};
    IWallPreviewImageView* m_pWallImageView = nullptr;
    QPushButton* m_flipWallButton = nullptr;
    QPushButton* m_makeArcButton = nullptr;
    QPushButton* m_makeLineButton = nullptr;
    IMasterWallInfoButton* m_masterWallShowButton = nullptr;
    IMasterWallsPopoverController* m_masterWallsPopoverController = nullptr;

    QVariantMap m_masterWalls;
    bool m_bMasterWallsLoaded = false;
    bool m_bMasterWallsAreMetric = false;
    bool m_bMasterWallsPopoverShown = false;
    bool m_bButtonCellsSet = false;
    std::set<std::string> m_outlineMaterials;
    std::map<std::string, QPixmap> m_previewImagesCache;
    std::vector<QPainterPath> m_crownPlinths;
    std::vector<QPainterPath> m_basePlinths;
    float m_fPlinthScale = 1.0f;
    bool m_bMakeArcWallAllowed = false;
    bool m_arcWallCurvatureChangingFlag = false;
    bool m_arcWallSegmentationChangingFlag = false;
    std::array<bool, BoxCount> m_boxesVisibility{true, true, true, true};
    std::array<QRect, BoxCount> m_boxesRect{};
    QTimer* m_curvatureEnd = nullptr;
    QTimer* m_segmentationEnd = nullptr;
    // The event centre's observer identity.
    char m_observer = 0;
};

} // namespace quillo
