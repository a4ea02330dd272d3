/*
 * Edits the name, description, keywords, vendor and preview of a library object, either a new one
 * or one that already exists. An empty m_prefixGuid marks the new object, and the checks on
 * accepting and on editing the preview depend on it. Both constructors build the controls first
 * and then fill them, from the given picture or from the library's record. The dialog writes
 * nothing to the library here: it closes with a code for the kind of edit, and the accessors give
 * the entered values.
 */
#include "UI/Qt/Library/ILibraryItemEditController.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "UI/Qt/Inspector/I3DPreviewEditingController.h"
#include "UI/Qt/App/IAlert.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kPreviewSide = 128;

// An empty path and "/" both stand for the top level, so "Chair" stays "Chair". "Sofa" and "Sofa/"
// both give "Sofa/Chair", without a doubled slash.
std::string joinedName(const std::string& categoryPath, const std::string& name) {
    if (categoryPath.empty() || categoryPath == "/")
        return name;
    return categoryPath.back() == '/' ? categoryPath + name : categoryPath + "/" + name;
}

} // namespace

ILibraryItemEditController::ILibraryItemEditController(QWidget* parent, const std::shared_ptr<CXData>& pasteboardData,
                                                       const QImage& image)
    : QDialog(parent), m_pasteboardData(pasteboardData), m_pasteboardImage(image) {
    // The preview label has to exist before the picture is set.
    build();
    setNoCellImage(image);
}

ILibraryItemEditController::ILibraryItemEditController(QWidget* parent, const std::string& prefixGuid)
    : QDialog(parent), m_prefixGuid(prefixGuid) {
    build();
    fillFromObject();
}

// Defined here, where I3DPreviewEditingController is a complete type, as deleting the held preview
// editor requires.
ILibraryItemEditController::~ILibraryItemEditController() = default;

void ILibraryItemEditController::build() {
    setObjectName("LibraryItemEdit");
    setWindowTitle(tr("Library Object"));
    setWindowModality(Qt::WindowModal);
    m_title = new QLineEdit(this);
    m_title->setObjectName("title");
    m_description = new QLineEdit(this);
    m_description->setObjectName("description");
    m_keywords = new QLineEdit(this);
    m_keywords->setObjectName("keywords");
    m_vendor = new QComboBox(this);
    m_vendor->setObjectName("vendor");
    m_btnPreviewToggle = new QToolButton(this);
    m_btnPreviewToggle->setObjectName("togglePreviewBtn");
    m_btnPreviewToggle->setText(tr("Preview"));
    m_btnPreviewToggle->setCheckable(true);
    // Checked before the signal is connected, since togglePreviewBox() uses m_previewBox, which is
    // made only on the next line.
    m_btnPreviewToggle->setChecked(true);
    m_previewBox = new QWidget(this);
    m_previewBox->setObjectName("previewBox");
    m_preview = new QLabel(m_previewBox);
    m_preview->setObjectName("preview");
    m_preview->setFixedSize(kPreviewSide, kPreviewSide);
    auto* editPreviewButton = new QPushButton(tr("Edit Preview..."), m_previewBox);
    editPreviewButton->setObjectName("editPreview");
    auto* previewLayout = new QVBoxLayout(m_previewBox);
    previewLayout->addWidget(m_preview);
    previewLayout->addWidget(editPreviewButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Ok goes to acceptItemEdit() instead of closing directly, so a refused name leaves the dialog
    // open with its entries.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { acceptItemEdit(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { declineItemEdit(); });
    connect(editPreviewButton, &QPushButton::clicked, this, [this] { editPreview(); });
    connect(m_btnPreviewToggle, &QToolButton::toggled, this, [this](bool shown) { togglePreviewBox(shown); });

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_title);
    form->addRow(tr("Description:"), m_description);
    form->addRow(tr("Keywords:"), m_keywords);
    form->addRow(tr("Vendor:"), m_vendor);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_btnPreviewToggle);
    layout->addWidget(m_previewBox);
    layout->addWidget(buttons);
    // The vendors must be listed before fillFromObject() looks for the row of the record's vendor.
    fillVendors();
}

void ILibraryItemEditController::fillVendors() {
    // Row 0 carries an empty string as its data, so vendor() returns an empty name for it whatever
    // the translated label says.
    m_vendor->addItem(tr("Unknown"), QString());
    if (CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer())
        for (const auto& vendor : library->getVendors())
            if (vendor)
                m_vendor->addItem(QString::fromStdString(vendor->m_name), QString::fromStdString(vendor->m_name));
}

void ILibraryItemEditController::fillFromObject() {
    const CMaterialObjectGuidHelper id(m_prefixGuid);
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    // The name comes from the id, not from the record, so it is shown even if the library has no
    // such object.
    m_title->setText(QString::fromStdString(id.m_name));
    const CLibraryOrganizer::ObjectPtr record = library ? library->getObjectById(id.m_guid) : nullptr;
    bool isUser = false;
    // If the library is absent or cannot answer for this object, it counts as not the user's own
    // and the fields stay locked.
    if (!library || !library->isUserObject(id.m_guid, id.m_fullName, isUser))
        isUser = false;
    if (record) {
        m_description->setText(QString::fromStdString(record->m_description));
        m_keywords->setText(QString::fromStdString(record->m_keywords));
        const int row = m_vendor->findData(QString::fromStdString(record->m_vendorName));
        // A record without a vendor, or with one that is not in the list (findData() gives -1),
        // shows row 0.
        m_vendor->setCurrentIndex(record->m_vendorName.empty() || row < 0 ? 0 : row);
    }
    for (QWidget* control : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_description),
                             static_cast<QWidget*>(m_keywords), static_cast<QWidget*>(m_vendor),
                             static_cast<QWidget*>(m_btnPreviewToggle)})
        control->setEnabled(isUser);
    // A file that cannot be read gives a null image, which showPreview() turns into an empty
    // label.
    if (library)
        if (std::string path; library->getPreviewPathName(id.m_guid, path))
            showPreview(QImage(QString::fromStdString(path)));
    togglePreviewBox(m_btnPreviewToggle->isChecked());
}

void ILibraryItemEditController::setNoCellImage(const QImage& image) {
    // Kept apart from the shown picture, because editPreview() requires it for a new object.
    m_imgNoCell = image;
    showPreview(image);
}

void ILibraryItemEditController::setTitleValue(const QString& title) { m_title->setText(title); }

void ILibraryItemEditController::showPreview(const QImage& image) {
    // The picture is kept at full size and only the label gets a scaled copy: 512 x 256 is shown
    // as 128 x 64. A null image clears the label.
    m_shownPreview = image;
    m_preview->setPixmap(image.isNull() ? QPixmap()
                                        : QPixmap::fromImage(image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation)));
}

void ILibraryItemEditController::togglePreviewBox(bool shown) {
    m_previewBox->setVisible(shown);
    // The window is fitted again, so that hiding the box leaves no gap.
    adjustSize();
}

// Trimmed, so a name of blanks alone counts as empty in acceptItemEdit() and outer spaces do not
// make a name look new.
std::string ILibraryItemEditController::title() const { return m_title->text().trimmed().toStdString(); }
std::string ILibraryItemEditController::description() const { return m_description->text().toStdString(); }
std::string ILibraryItemEditController::vendor() const { return m_vendor->currentData().toString().toStdString(); }
std::string ILibraryItemEditController::keywords() const { return m_keywords->text().toStdString(); }

bool ILibraryItemEditController::isNameTakenInCategory(const std::string& guid, const std::string& categoryPath,
                                                       const std::string& name) {
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    if (!library)
        return false;
    const std::string fullName = joinedName(categoryPath, name);
    // The library is asked for the full name under each id in turn, leaving out the object's own.
    // For "Chair" in "Sofa" the question is whether another id is placed as "Sofa/Chair". The cost
    // grows with the number of objects.
    for (const std::string& other : library->getObjectIds())
        if (other != guid && library->getObject(other, fullName))
            return true;
    return false;
}

bool ILibraryItemEditController::canAcceptCurrentTitle() const {
    // A new object has no category in this dialog to compare with, so its name is accepted as it
    // is.
    if (m_prefixGuid.empty())
        return true;
    const CMaterialObjectGuidHelper id(m_prefixGuid);
    const std::string name = title();
    // An unchanged name has to pass before the lookup, which would otherwise find the object
    // itself and refuse it.
    if (name == id.m_name)
        return true;
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    // The object placed once more under that name, or another object of the category with it.
    return !(library && library->getObject(id.m_guid, joinedName(id.m_categoryPath, name))) &&
           !isNameTakenInCategory(id.m_guid, id.m_categoryPath, name);
}

void ILibraryItemEditController::acceptItemEdit() {
    // An empty name is ignored without a message and the dialog stays open.
    if (title().empty())
        return;
    if (canAcceptCurrentTitle()) {
        // The result code tells the caller whether the values describe a new object or changes to
        // an existing one.
        done(m_prefixGuid.empty() ? EC_NewObject : EC_EditedObject);
        return;
    }
    IAlert::run(this, {CXLocalizedString("Object already exists"), CXLocalizedString("Please choose another name."),
                       {}, true});
}

void ILibraryItemEditController::editPreview() {
    // A new object has no id for the editor to load, so both its picture and its data must be
    // there.
    if (m_prefixGuid.empty() && (m_imgNoCell.isNull() || !m_dataNoCell))
        return;
    m_previewEditor = std::make_unique<I3DPreviewEditingController>(m_prefixGuid, this);
    if (m_prefixGuid.empty())
        m_previewEditor->setNoCellData(m_dataNoCell);
    // The picture is replaced only if the editor returned 0 and also names a saved file; otherwise
    // the former preview stays.
    if (m_previewEditor->showDialog() == 0 && !m_previewEditor->getSavedPreviewFilename().empty())
        showPreview(QImage(QString::fromStdString(m_previewEditor->getSavedPreviewFilename())));
}

} // namespace quillo
