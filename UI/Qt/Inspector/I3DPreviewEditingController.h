#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QImage;

namespace zelkcore {
class CProject;
class CXData;
} // namespace zelkcore

namespace quillo {

class ILibrary3DPreview;

// The window in which the user frames a library object in 3D and takes the picture that becomes its
// preview. The object is read into a private project that the window's preview shows; OK takes the
// picture (transparent where nothing was drawn, opaque elsewhere) into a new PNG file in the
// temporary folder, whose path the caller reads and keeps.
class I3DPreviewEditingController : public QDialog {
public:
    // The object by its prefixed library identifier; an empty one for a new object, whose product
    // document comes with `setNoCellData`.
    explicit I3DPreviewEditingController(const std::string& prefixGuid, QWidget* parent = nullptr);
    ~I3DPreviewEditingController() override;

    void setNoCellData(const std::shared_ptr<zelkcore::CXData>& data) { m_dataNoCell = data; }
    // Runs the window application-modally: 0 after OK, 1 after Cancel or closing the window.
    int showDialog();
    // The path of the picture OK took, empty before or without one.
    const std::string& getSavedPreviewFilename() const { return m_savedPreview; }
    ILibrary3DPreview* preview() const { return m_preview; }
    // Frees the private project under the engine lock; nothing once done.
    void destroy();

    // Takes the picture as OK does; false, with no path kept, when nothing could be rendered or
    // written.
    bool takePicture();
    // What the window does to a picture with alpha before it is saved: every pixel with some alpha
    // becomes opaque, so that only the empty background stays transparent.
    static void makeDrawnPixelsOpaque(QImage& image);

    static constexpr uint32_t kFramingDrawingState = 2;
    static constexpr uint32_t kObjectDrawingState = 37;

    // Cancel, Escape and closing the window all answer 1.
    void reject() override { done(1); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepare3DPreview();
    void ok();

    std::string m_prefixGuid;
    std::shared_ptr<zelkcore::CXData> m_dataNoCell;
    ILibrary3DPreview* m_preview = nullptr;
    bool m_prepared = false;
    std::string m_savedPreview;
};

} // namespace quillo
