/*
 * Lets the user frame an object with two camera buttons and turns the rendered view into a PNG
 * file. The constructor gives the preview a private project, and the first show puts the object's
 * product data into it and switches the drawing state. OK renders the view with alpha, makes the
 * drawn pixels opaque and saves it under a fresh name. The path is stored after the file has been
 * written.
 */
#include "UI/Qt/Inspector/I3DPreviewEditingController.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/ILibraryPreviewProject.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kPreviewSide = 400;

// A new identifier for each picture keeps two saves from sharing a file name. The text is returned
// as a std::string, so the local buffer may end with the call.
std::string newGuidText() {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char buffer[32];
    return getString64FromGuid(guid, buffer, sizeof buffer);
}

} // namespace

I3DPreviewEditingController::I3DPreviewEditingController(const std::string& prefixGuid, QWidget* parent)
    : QDialog(parent), m_prefixGuid(prefixGuid) {
    setObjectName("PreviewEditingController");
    setWindowTitle(tr("Edit Preview"));
    setModal(true);
    m_preview = new ILibrary3DPreview(this);
    m_preview->setObjectName("preview");
    m_preview->setFixedSize(kPreviewSide, kPreviewSide);

    auto* closer = new QToolButton(this);
    closer->setObjectName("cameraCloser");
    closer->setText("+");
    auto* farther = new QToolButton(this);
    farther->setObjectName("cameraFarther");
    farther->setText(QString::fromUtf8("\u2212"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The controller is looked up at each click instead of being captured here, and a click
    // without one does nothing.
    connect(closer, &QToolButton::clicked, this, [this] {
        if (CView3DResourcer* controller = m_preview->getPreviewController())
            controller->previewCameraCloser();
    });
    connect(farther, &QToolButton::clicked, this, [this] {
        if (CView3DResourcer* controller = m_preview->getPreviewController())
            controller->previewCameraFarther();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });

    auto* row = new QHBoxLayout;
    row->addWidget(closer);
    row->addWidget(farther);
    row->addStretch();
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview);
    layout->addLayout(row);

    // The framing state holds until prepare3DPreview() has put the object into the project and
    // changes to the object state.
    m_preview->setPreview(ILibraryPreviewProject::create(true).get(), kFramingDrawingState, true);
}

I3DPreviewEditingController::~I3DPreviewEditingController() { destroy(); }

void I3DPreviewEditingController::destroy() {
    if (m_preview)
        m_preview->clearPreview();
}

// The code is the one given to done(), where 0 means OK. That is the reverse of QDialog's own
// Accepted (1) and Rejected (0), so callers must not compare it with those.
int I3DPreviewEditingController::showDialog() {
    const int code = exec();
    hide();
    return code;
}

void I3DPreviewEditingController::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event comes each time the window appears; the flag keeps a second show from inserting
    // the products again.
    if (!m_prepared) {
        m_prepared = true;
        prepare3DPreview();
    }
}

// Without a controller, a project or product data, or when the insertion fails, this ends quietly
// and the preview stays in the framing state.
void I3DPreviewEditingController::prepare3DPreview() {
    m_preview->requestRender();
    CView3DResourcer* controller = m_preview->getPreviewController();
    CProject* project = m_preview->getProject();
    if (!controller || !project)
        return;
    std::shared_ptr<CXData> data;
    // A library identifier takes precedence: the data from setNoCellData() is used only when the
    // identifier is empty, and must be set before the first show because this runs once.
    if (!m_prefixGuid.empty()) {
        if (CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer())
            data = library->getProductDataForObjectId(CMaterialObjectGuidHelper(m_prefixGuid).m_guid);
    } else {
        data = m_dataNoCell;
    }
    if (!data)
        return;
    if (!ILibraryPreviewProject::insertProductsData(project, controller, data))
        return;
    m_preview->setDrawingState(kObjectDrawingState);
}

void I3DPreviewEditingController::makeDrawnPixelsOpaque(QImage& image) {
    // The loop below reads each pixel as a QRgb, which this format guarantees. Converting from a
    // premultiplied format also restores the full colours before the alpha is raised.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                line[x] |= 0xff000000u;
    }
}

bool I3DPreviewEditingController::takePicture() {
    QImage picture = m_preview->renderPicture(m_preview->devicePixelSize(), EWF_KeepAlpha);
    if (picture.isNull())
        return false;
    makeDrawnPixelsOpaque(picture);
    const std::string path = QDir::tempPath().toStdString() + "/preview" + newGuidText() + ".png";
    if (!picture.save(QString::fromStdString(path), "PNG")) {
        CXLogMessage(CXLogTypeMessage, "Could not write the preview picture %s", path.c_str());
        return false;
    }
    m_savedPreview = path;
    return true;
}

void I3DPreviewEditingController::ok() {
    // Without a picture the caller keeps the preview it had, as after Cancel.
    done(takePicture() ? 0 : 1);
}

} // namespace quillo
