#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "UI/Qt/Controls/IPopoverContentViewCustomizedBackground.h"

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;

namespace zelkcore {
class CProduct;
class CProject;
class CXData;
} // namespace zelkcore

namespace quillo {

class ILibrary3DPreview;

// The library panel's live 3D preview of the selected library object or project product: a
// frameless tool window beside the selected cell, which stays until the panel closes it. Library
// objects are read into a private project of its own; project products are shown in their own
// project. The camera can orbit slowly ("APAnimateLibraryPreview"), come closer or go farther.
class IPreviewPopoverViewController : public IPopoverContentViewCustomizedBackground {
public:
    static constexpr const char* kAnimateKey = "APAnimateLibraryPreview";
    static constexpr int kOrbitIntervalMs = 100;
    static constexpr uint32_t kLibraryDrawingState = 4;
    static constexpr uint32_t kProductDrawingState = 64;

    explicit IPreviewPopoverViewController(QWidget* parent);
    ~IPreviewPopoverViewController() override;

    // The rectangle of the selected cell kept inside the bounds of the view that shows it, only
    // vertically: x, width and height stay.
    static QRect clampedToBounds(QRect rect, const QRect& bounds);
    // Shows the window beside `rect` (in `view`'s coordinates, clamped to its visible part),
    // preferring the left side; false for an empty rectangle or no view.
    bool showBeside(QRect rect, QWidget* view);
    void closePopover();
    bool isPopoverVisible() const { return isVisible(); }

    // The private project, made on first use.
    zelkcore::CProject* getInternalProject();
    // Loads the library object of the full id into the private project, or empties it for an
    // empty id; an object without a readable document leaves what was shown.
    void setupModelViewToLibraryInternalProject(const std::string& fullId);
    // Reads the product document into the private project and frames it; false when unreadable.
    bool insertProductsData(const std::shared_ptr<zelkcore::CXData>& data);
    // Frames a product of a document's project.
    void setupModelViewToProduct(zelkcore::CProduct* product, zelkcore::CProject* project);
    // The product documents rendered through the private project; a null image on failure.
    QImage getModelPreviewScreenShot(const std::shared_ptr<zelkcore::CXData>& data);

    void updatePreviewAnimation();
    void toggleCameraFly();
    bool isOrbiting() const { return m_cameraTimer.isActive(); }
    ILibrary3DPreview* modelView() const { return m_modelView; }
    QAbstractButton* orbitSwitch() const { return m_orbitSwitch; }
    QAbstractButton* closeButton() const { return m_closeButton; }

    // Called when the user closes the window with its button.
    std::function<void()> onClose;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void runCameraTimer();
    void stopCameraTimer();
    void afterPreviewContentChanged();
    void showInternalProject();

    QTimer m_cameraTimer;
    ILibrary3DPreview* m_modelView = nullptr;
    QAbstractButton* m_orbitSwitch = nullptr;
    QAbstractButton* m_closeButton = nullptr;
    zelkcore::CObjPointer<zelkcore::CProject> m_project;
};

} // namespace quillo
