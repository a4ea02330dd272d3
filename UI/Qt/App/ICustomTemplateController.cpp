/*
 * Shows the user's project templates with previews, takes a name and saves the open document under
 * it, and carries out renames and removals in the template folder. The static functions do the
 * file work and take the folder or path as an argument, while the dialog adds the list, the name
 * field and the size slider. Saving and renaming both pass the name check first, then look for an
 * existing file, then ask before replacing it. A save is finished by a callback, which may run
 * after the dialog has closed, so what it needs is captured by value.
 */
#include "UI/Qt/App/ICustomTemplateController.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IKTemplatesViewCell.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Library/IATemplateView.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace quillo {

namespace fs = std::filesystem;
using zelkcore::CSettings;

namespace {

// New and renamed templates get the first extension. The second is the other form a template can
// have on disk, so a save looks for it under the same name too.
constexpr const char* kTemplateExtension = ".qlzd";
constexpr const char* kPackageExtension = ".qllo";

std::string localized(const char* key) { return CXLocalizedString(key, key); }

// Puts the name in place of the first "%@" of the translated text. A translation without the
// placeholder is returned as it is, and a "%@" inside the name itself is not expanded again.
std::string withName(const char* format, const std::string& name) {
    std::string text = localized(format);
    const size_t at = text.find("%@");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The answer is the index of the button in the list, so 0 is "Replace". Reordering the buttons
// would turn Cancel into consent, and any other answer counts as no.
bool askReplace(QWidget* parent, const std::string& shownName) {
    const int answer =
        IAlert::run(parent, {withName("\"%@\" already exists. Do you want to replace it?", shownName),
                             localized("A template with the same name already exists. Replacing it will overwrite "
                                       "its current contents."),
                             {localized("Replace"), localized("Cancel")},
                             true});
    return answer == 0;
}

// True means the name was refused and the user has been told, so the caller has to stop without
// touching a file.
bool refuseWithAlert(QWidget* parent, const std::string& folder, const std::string& name) {
    const std::string refusal = ICustomTemplateController::refusalForName(folder, name);
    if (refusal.empty())
        return false;
    IAlert::run(parent, {withName("The name \"%@\" can not be used for a template.", name), refusal, {}, true});
    return true;
}

} // namespace

std::string ICustomTemplateController::customTemplatesFolder() {
    return zelkcore::CResourceLocator::getUserResourcePath() + "/Custom Templates";
}

std::string ICustomTemplateController::refusalForName(const std::string& folder, const std::string& name) {
    if (name.empty())
        return localized("A template needs a name.");
    if (name[0] == '.')
        return localized("A template's name can not begin with a dot.");
    // The length 3 is needed: built from the bare literal, the string would end at its null
    // character and that character would be missing from the set.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return localized("A template's name can not hold \"/\", \"\\\" or a null character.");
    // Whatever is left must name a file directly inside the folder.
    const fs::path base = fs::path(folder).lexically_normal();
    // For folder "/t" and name "Den" the target is "/t/Den.qlzd", whose parent equals the base.
    // The folder has to come without a trailing slash: "/t/" keeps it when normalised and then
    // differs from the parent "/t", so every name would be refused.
    const fs::path target = (base / (name + kTemplateExtension)).lexically_normal();
    if (target.parent_path() != base)
        return localized("A template's name can not lead out of its folder.");
    return {};
}

// Both paths must lie on the same file system, since rename does not copy across; such a move
// returns false and leaves the source in place.
bool ICustomTemplateController::renameTemplate(const std::string& from, const std::string& to) {
    // rename(2): the target is replaced in the same step, so no moment has neither file.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool ICustomTemplateController::trashTemplate(const std::string& path) {
    std::error_code error;
    // Looks at the entry itself and not at what a link points to, so a link whose target is gone
    // can still be trashed. The error code overload keeps a failed lookup from throwing; it ends
    // as false.
    if (!fs::exists(fs::symlink_status(path, error)))
        return false;
    return QFile::moveToTrash(QString::fromStdString(path));
}

ICustomTemplateController::SaveStart ICustomTemplateController::saveTemplateNamed(
    QWidget* parent, const std::string& folder, const std::string& name, const Saver& saver,
    std::function<void(bool ok, const std::string& path)> finished) {
    if (refuseWithAlert(parent, folder, name))
        return SaveStart::Refused;
    // The folder may not exist before the first template is saved. An error here is not examined;
    // the outcome is taken from what the saver reports.
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string zipped = (fs::path(folder) / (name + kTemplateExtension)).string();
    const std::string package = (fs::path(folder) / (name + kPackageExtension)).string();
    // Either form takes the name: for "Den" both Den.qlzd and Den.qllo are looked up. The answer
    // is kept for the callback, because by then the new file exists and the question could no
    // longer be answered.
    const bool exists = fs::exists(fs::symlink_status(zipped, error)) || fs::exists(fs::symlink_status(package, error));
    if (exists && !askReplace(parent, name))
        return SaveStart::Cancelled;
    // The saver may report after this function has returned, so strings and `finished` are copied
    // into the callback. `parent` is a bare pointer and has to outlive the save.
    saver(zipped, [parent, zipped, package, exists, finished](bool ok, const std::string& failure) {
        if (ok && exists) {
            // Only once the new template is whole does the other form of the old one go.
            std::error_code ignored;
            // remove_all takes a single file as well as a whole directory, and finding nothing
            // there is no error, as when the old template was a .qlzd.
            fs::remove_all(package, ignored);
        }
        // Without a message from the saver the alert names the file instead, so its text is not
        // left blank.
        if (!ok)
            IAlert::run(parent, {localized("The template could not be saved."),
                                 failure.empty() ? fs::path(zipped).filename().string() : failure,
                                 {},
                                 true});
        if (finished)
            finished(ok, zipped);
    });
    // Started means that the saver was called, not that the template was written; success is known
    // through `finished`.
    return SaveStart::Started;
}

std::string ICustomTemplateController::renameToName(QWidget* parent, const std::string& path, const std::string& name,
                                                    const std::function<bool()>& confirmReplace) {
    const std::string folder = fs::path(path).parent_path().string();
    if (refuseWithAlert(parent, folder, name))
        return {};
    std::error_code error;
    // The template may have vanished since it was listed, for instance while the name was being
    // typed. Stopping here spares the user a question about replacing another file for nothing.
    if (!fs::exists(path, error))
        return {};
    const std::string target = (fs::path(folder) / (name + kTemplateExtension)).string();
    // Has to come before the replace question: with an unchanged name the target is the template
    // itself, and the user would be asked to replace it with itself.
    if (target == path)
        return {};
    if (fs::exists(fs::symlink_status(target, error)) && !confirmReplace())
        return {};
    return renameTemplate(path, target) ? target : std::string();
}

// The field starts with the file name without its extension, as renameToName appends that again.
// An empty name that was confirmed is not a cancel: it goes on and is refused with an alert.
std::string ICustomTemplateController::askRename(QWidget* parent, const std::string& path) {
    bool accepted = false;
    const QString entered = QInputDialog::getText(
        parent, QString::fromStdString(localized("Rename Template")), QString::fromStdString(localized("Name:")),
        QLineEdit::Normal, QString::fromStdString(fs::path(path).stem().string()), &accepted);
    if (!accepted)
        return {};
    const std::string name = entered.toStdString();
    return renameToName(parent, path, name, [&] { return askReplace(parent, name + kTemplateExtension); });
}

ICustomTemplateController::ICustomTemplateController(MyDocument* document, QWidget* parent)
    : QDialog(parent), m_curDocument(document), m_userTemplatePath(customTemplatesFolder()) {
    setObjectName("TemplateWindow");
    setWindowTitle(QString::fromStdString(localized("Save as Template")));
    // The widgets are created without a parent; the layout set on the dialog reparents them, and
    // the dialog then deletes them.
    m_customTemplateView = new IATemplateView;
    m_customTemplateView->setObjectName("customTemplates");
    m_imgTemplateSizeSlider = new QSlider(Qt::Horizontal);
    m_imgTemplateSizeSlider->setRange(10, 100);
    const float factor = CSettings::getSingleton() ? CSettings::getSingleton()->APGetCustomTemplateImgSizeKoef() : 0.5574468f;
    // The slider holds whole percents, 10 to 100 for factors 0.1 to 1.0. Adding 0.5 rounds to the
    // nearest: 0.5574468 gives 56.24 and so 56, where plain truncation would give 55. The view
    // gets the unrounded factor.
    m_imgTemplateSizeSlider->setValue(int(factor * 100 + 0.5f));
    m_customTemplateView->changeImgSize(factor);
    m_fileNameTextField = new QLineEdit;
    m_fileNameTextField->setObjectName("templateName");
    m_descriptionTemplate = new QLabel;
    m_messageField = new QLabel(QString::fromStdString(localized("You have no templates yet.")));
    auto* buttons = new QDialogButtonBox;
    m_saveButton = buttons->addButton(QString::fromStdString(localized("Save")), QDialogButtonBox::AcceptRole);
    m_saveButton->setObjectName("save");
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName("cancel");
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QString::fromStdString(localized("Template name:"))));
    nameRow->addWidget(m_fileNameTextField, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_messageField);
    layout->addWidget(m_customTemplateView, 1);
    layout->addWidget(m_imgTemplateSizeSlider);
    layout->addWidget(m_descriptionTemplate);
    layout->addLayout(nameRow);
    layout->addWidget(buttons);
    resize(640, 480);

    std::string name = document ? document->displayName() : std::string();
    // The stem is taken for project extensions alone, because stem() cuts at the last dot of any
    // name and would shorten "House 2.5" to "House 2".
    if (zelkcore::CGlobals::hasProjectFileExtension(name))
        name = fs::path(name).stem().string();
    m_fileNameTextField->setText(QString::fromStdString(name));
    // Called by hand, since textChanged is connected further down and the initial text would
    // otherwise leave the Save button's state unset.
    nameChanged();
    loadUserTemplates();

    connect(m_fileNameTextField, &QLineEdit::textChanged, this, [this] { nameChanged(); });
    connect(m_customTemplateView, &QListWidget::itemSelectionChanged, this, [this] { chooseUserTemplate(); });
    connect(m_imgTemplateSizeSlider, &QSlider::valueChanged, this,
            [this](int value) { m_customTemplateView->changeImgSize(value / 100.0f); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        if (CSettings* settings = CSettings::getSingleton())
            settings->APSetCustomTemplateImgSizeKoef(m_imgTemplateSizeSlider->value() / 100.0f);
        reject();
    });
}

// Rebuilds the list from the folder. A missing or unreadable folder sets the error, ends the loop
// without an exception and leaves the list empty with the message showing.
void ICustomTemplateController::loadUserTemplates() {
    m_customTemplateView->clearMatrix();
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator it(m_userTemplatePath, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && zelkcore::CGlobals::hasProjectFileExtension(name))
            paths.push_back(it->path().string());
    }
    // Directory iteration has no defined order. All paths share one folder, so the file names
    // decide, and "bath" comes before "Den" despite the capital.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    for (const std::string& path : paths) {
        // A template without a readable preview is still listed, with a null image, so that it can
        // be chosen and replaced.
        const std::optional<QImage> preview = IKTemplatesViewCell::loadPreview(path);
        QListWidgetItem* item =
            m_customTemplateView->addTemplate(path, IKTemplatesViewCell::Custom, fs::path(path).stem().string(),
                                              preview ? *preview : QImage());
        const std::optional<std::string> description = IKTemplatesViewCell::readStoredDescription(path);
        item->setData(IATemplateView::DescriptionRole, QString::fromStdString(description.value_or("")));
    }
    m_messageField->setVisible(paths.empty());
}

// Choosing a template copies its name into the field, so saving then leads to the replace
// question. Losing the selection clears the description but keeps the name in the field.
void ICustomTemplateController::chooseUserTemplate() {
    const QList<QListWidgetItem*> selected = m_customTemplateView->selectedItems();
    if (selected.isEmpty()) {
        m_descriptionTemplate->clear();
        return;
    }
    m_fileNameTextField->setText(selected.front()->text());
    m_descriptionTemplate->setText(selected.front()->data(IATemplateView::DescriptionRole).toString());
}

// A quick check while typing, covering the empty name and the leading dot. A name like "a/b"
// leaves the button enabled and is refused by refusalForName on saving.
void ICustomTemplateController::nameChanged() {
    const QString text = m_fileNameTextField->text();
    m_saveButton->setEnabled(!text.isEmpty() && !text.startsWith('.'));
}

// The dialog closes once the save has started; after a refused name or a declined replacement it
// stays open for another name. The preview size is stored in each case.
void ICustomTemplateController::save() {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetCustomTemplateImgSizeKoef(m_imgTemplateSizeSlider->value() / 100.0f);
    MyDocument* document = m_curDocument;
    // Captures the document and not `this`, so the saver does not depend on the dialog.
    const Saver saver = [document](const std::string& path, std::function<void(bool, const std::string&)> done) {
        document->saveToPath(path, MyDocument::SaveOperation::SaveTo, std::move(done));
    };
    // The save reports after this sheet has gone: its failure is shown on the document's window.
    if (saveTemplateNamed(parentWidget(), m_userTemplatePath, m_fileNameTextField->text().toStdString(), saver) ==
        SaveStart::Started)
        accept();
}

} // namespace quillo
