#pragma once

#include "UI/Qt/Inspector/IRoofAssistantPreview.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QPushButton;
class QSlider;
class QStandardItem;
class QStandardItemModel;
class QTimer;

namespace zelkcore {
class CProject;
class CRoofAssistant;
class CView3DResourcer;
} // namespace zelkcore

namespace quillo {

class ILibraryBaseCatalog;

// The roof assistant: a sheet on the document window in which a roof is built from a template
// instead of drawn. Every choice changes the document's project at once, inside the undo group the
// opening command left open; the sheet's return code (1 for OK) says whether that group is kept.
// Whoever opens it hears the code exactly once, however the sheet goes: OK, Cancel, Escape, the
// sheet's own close button, or the window closing under it.
class IRoofAssistantController : public QDialog {
public:
    // The grid's columns of templates, and the soffit grid's picture size.
    static constexpr int kTemplateColumns = 3;
    static constexpr int kSoffitImageSize = 108;
    static constexpr int kBaseTemplateSize = 160;
    // The slider's range of the template picture size factor, in hundredths.
    static constexpr int kMinimumFactor = 10;
    static constexpr int kMaximumFactor = 100;
    static constexpr int kCameraIntervalMs = 100;
    // The soffit cells' item roles: the soffit type, and for templates the path and name.
    static constexpr int kTagRole = Qt::UserRole + 10;
    static constexpr int kPathRole = Qt::UserRole + 11;
    static constexpr int kNameRole = Qt::UserRole + 12;

    struct Soffit {
        const char* name;
        int type;
    };
    static const Soffit kSoffits[4];

    IRoofAssistantController(zelkcore::CProject* project, bool editExistingRoof, std::unique_ptr<IRoofAssistantPreview> preview,
                             QWidget* parent);
    ~IRoofAssistantController() override;

    // Shown modal to its window; `ended` gets the return code once.
    void beginSheet(std::function<void(int)> ended);
    // Ends the sheet now with the code, unless it has ended already.
    void endSheet(int code);
    bool hasEnded() const { return m_ended; }
    // Lets go of the core's assistant (and so of the preview's resources) before the group closes.
    void releaseAssistant();

    // The stored factor, or 1 when it is not a finite number in the slider's range.
    static float validImageSizeFactor(float stored);

    // --- Actions ---
    void chooseTemplate();
    void chooseSoffit();
    void selectSoffitBySelectedTemplate();
    void moveRoofUp();
    void moveRoofDown();
    void turnRoofCW();
    void turnRoofCCW();
    void cameraCloser();
    void cameraFarther();
    void toggleCameraFly();
    void imageSizeChanged();
    void helpPressed();
    void onOK();
    void onCancel();

    // --- State ---
    zelkcore::CRoofAssistant* roofAssistant() const { return m_roofAssistant.get(); }
    ILibraryBaseCatalog* templateView() const { return m_templateView; }
    ILibraryBaseCatalog* soffitsView() const { return m_soffitsView; }
    QStandardItemModel* templateModel() const { return m_templates; }
    QStandardItemModel* soffitModel() const { return m_soffits; }
    int templateRows() const { return m_templateRows; }
    QSlider* imageSizeSlider() const { return m_imgSizeSlider; }
    float imageSizeFactor() const { return m_fImgSizeKoef; }
    bool isCameraFlying() const { return m_cameraTimer != nullptr; }
    QGroupBox* moveRoofBox() const { return m_moveRoofBox; }
    QPushButton* moveRoofUpButton() const { return m_moveRoofUpButton; }
    QPushButton* moveRoofDownButton() const { return m_moveRoofDownButton; }
    IRoofAssistantPreview* preview() const { return m_preview.get(); }
    // The name of the selected template cell, empty for none.
    QString selectedTemplateName() const;
    // The soffit type of the selected soffit cell, -1 for none.
    int selectedSoffitType() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void reloadTemplates();
    void fillSoffitsView();
    void initRoofMovementControls();
    void setTemplateImageSize();
    void runCameraTimer();
    void stopCameraTimer();
    QStandardItem* selectedItem(const ILibraryBaseCatalog* view, const QStandardItemModel* model) const;

    ILibraryBaseCatalog* m_templateView = nullptr;
    QStandardItemModel* m_templates = nullptr;
    QSlider* m_imgSizeSlider = nullptr;
    ILibraryBaseCatalog* m_soffitsView = nullptr;
    QStandardItemModel* m_soffits = nullptr;
    QGroupBox* m_moveRoofBox = nullptr;
    QPushButton* m_moveRoofDownButton = nullptr;
    QPushButton* m_moveRoofUpButton = nullptr;
    QPushButton* m_flyButton = nullptr;
    std::unique_ptr<IRoofAssistantPreview> m_preview;
    float m_fImgSizeKoef = 1.0f;
    QTimer* m_cameraTimer = nullptr;
    bool m_isEditExistingRoof;
    zelkcore::CProject* m_sourceProject;
    std::unique_ptr<zelkcore::CRoofAssistant> m_roofAssistant;
    int m_templateRows = 0;
    bool m_filling = false;
    bool m_ended = false;
    std::function<void(int)> m_endedCallback;
};

} // namespace quillo
