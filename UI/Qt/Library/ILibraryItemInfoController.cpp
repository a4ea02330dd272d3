/*
 * Shows the files behind one library object in a read-only form, and passes the path of its
 * document or picture on to a file viewer. The constructor builds the form first and then, for a
 * non-empty identifier, lets updateControls fill it from the shared library organizer. The two
 * Show buttons look the path up afresh on each click and end in revealFile. That method prefers a
 * replacement function shared by all dialogs and otherwise goes to the desktop's file manager.
 */
#include "UI/Qt/Library/ILibraryItemInfoController.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "UI/Qt/App/QuilloFileReveal.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quillo {

using namespace zelkcore;

namespace {

// The function-local static gives one revealer to the whole program, empty until setFileRevealer
// stores one. It is returned by reference so that the setter can assign to it and revealFile can
// test it.
std::function<void(const std::string&)>& fileRevealer() {
    static std::function<void(const std::string&)> revealer;
    return revealer;
}

} // namespace

ILibraryItemInfoController::ILibraryItemInfoController(QWidget* parent, const std::string& prefixGuid)
    : QDialog(parent), m_prefixGuid(prefixGuid) {
    // The widgets must exist before updateControls, which writes into them without checking for
    // null.
    build();
    if (!m_prefixGuid.empty())
        updateControls();
}

ILibraryItemInfoController::~ILibraryItemInfoController() = default;

void ILibraryItemInfoController::build() {
    setObjectName("LibraryItemInfo");
    setWindowTitle(tr("Object Info"));
    setWindowModality(Qt::WindowModal);
    m_objectFileName = new QLineEdit(this);
    m_objectFileName->setObjectName("objectFileName");
    m_objectFileName->setReadOnly(true);
    m_previewPath = new QLineEdit(this);
    m_previewPath->setObjectName("previewPath");
    m_previewPath->setReadOnly(true);
    m_repr2dPath = new QPlainTextEdit(this);
    m_repr2dPath->setObjectName("repr2dPath");
    m_repr2dPath->setReadOnly(true);
    m_repr3dPath = new QPlainTextEdit(this);
    m_repr3dPath->setObjectName("repr3dPath");
    m_repr3dPath->setReadOnly(true);
    m_revealObject = new QPushButton(tr("Show"), this);
    m_revealObject->setObjectName("revealObjectFile");
    // Disabled until setIsUserObject learns that the object is the user's. The preview button has
    // no such gate: its handler looks for the picture on each click and does nothing when there is
    // none.
    m_revealObject->setEnabled(false);
    m_revealPreview = new QPushButton(tr("Show"), this);
    m_revealPreview->setObjectName("revealThumbnailFile");
    connect(m_revealObject, &QPushButton::clicked, this, [this] { revealInFinderObjectFile(); });
    connect(m_revealPreview, &QPushButton::clicked, this, [this] { revealInFinderObjectThumbnailFile(); });

    // Stretch 1 gives the spare width of the row to the field; the button keeps its own size.
    auto row = [this](QLineEdit* field, QPushButton* button) {
        auto* line = new QHBoxLayout;
        line->addWidget(field, 1);
        line->addWidget(button);
        return line;
    };
    auto* form = new QFormLayout;
    form->addRow(tr("Object file:"), row(m_objectFileName, m_revealObject));
    form->addRow(tr("Preview file:"), row(m_previewPath, m_revealPreview));
    form->addRow(tr("2D files:"), m_repr2dPath);
    form->addRow(tr("3D files:"), m_repr3dPath);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Flag and button change together here. revealInFinderObjectFile tests the flag again, since it
// can also be called without the button.
void ILibraryItemInfoController::setIsUserObject(bool isUser) {
    m_isUserObject = isUser;
    m_revealObject->setEnabled(isUser);
}

void ILibraryItemInfoController::updateControls() {
    if (m_prefixGuid.empty())
        return;
    const CMaterialObjectGuidHelper id(m_prefixGuid);
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    if (!library)
        return;
    // When the lookup fails, the flag and the button keep their earlier state. This stands before
    // the document is read, so the button is right even for an object whose document is missing.
    if (bool isUser = false; library->isUserObject(id.m_guid, id.m_fullName, isUser))
        setIsUserObject(isUser);
    // Without a document the four fields keep what they held, which is nothing on the first call.
    const std::shared_ptr<CXData> data = library->getProductDataForObjectId(id.m_guid);
    if (!data)
        return;
    m_objectFileName->setText(QString::fromStdString(id.m_guid + ".xml"));
    m_previewPath->setText(QString::fromStdString(id.m_guid + ".png"));
    std::vector<std::string> images, meshes;
    CRootSerializerClients::getRepresentationName(data, &images, false, &meshes);
    m_repr2dPath->setPlainText(QString::fromStdString(namesOnePerLine(std::move(images))));
    m_repr3dPath->setPlainText(QString::fromStdString(namesOnePerLine(std::move(meshes))));
}

// Sorting has to come first, because std::unique only drops equal neighbours. For example b.png,
// a.png, b.png becomes a.png and b.png on two lines; an empty list gives an empty text. The vector
// is taken by value, so the caller's list keeps its order unless it is moved in.
std::string ILibraryItemInfoController::namesOnePerLine(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string text;
    for (const std::string& name : names)
        text += name + "\n";
    return text;
}

// True means only that a path was handed to revealFile, not that a viewer opened.
bool ILibraryItemInfoController::revealInFinderObjectFile() {
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    if (!m_isUserObject || m_prefixGuid.empty() || !library)
        return false;
    revealFile(library->constructUserObjectFilePath(CMaterialObjectGuidHelper(m_prefixGuid).m_guid));
    return true;
}

// Works for objects outside the user's library too, as the user flag is not asked. The library is
// tested before getPreviewPathName is called on it.
bool ILibraryItemInfoController::revealInFinderObjectThumbnailFile() {
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    std::string path;
    if (m_prefixGuid.empty() || !library ||
        !library->getPreviewPathName(CMaterialObjectGuidHelper(m_prefixGuid).m_guid, path))
        return false;
    revealFile(path);
    return true;
}

void ILibraryItemInfoController::revealFile(const std::string& path) {
    if (fileRevealer())
        fileRevealer()(path);
    else
        revealFileInFileManager(path);
}

// The replacement stays in force for every later dialog until another call changes it.
void ILibraryItemInfoController::setFileRevealer(std::function<void(const std::string&)> revealer) {
    fileRevealer() = std::move(revealer);
}

} // namespace quillo
