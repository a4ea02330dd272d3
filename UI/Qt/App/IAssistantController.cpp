/*
 * Runs the template gallery, a dialog that starts work from a template, a recent document or the
 * open panel. Folders become sections of cells, categories refer to sections by index, and
 * showSections() makes a view for each non-empty section of the chosen category. selectCategory()
 * reloads the sections that can change, rebuilds the views and selects the first item. The buttons
 * end in finish(), which sets the result that showDialog() returns. m_viewSections runs parallel
 * to m_views, and rows in a view match cell indexes, so they must change together.
 */
#include "UI/Qt/App/IAssistantController.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/ICustomTemplateController.h"
#include "UI/Qt/App/IKTemplatesViewCell.h"
#include "UI/Qt/Library/IATemplateView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quillo {

namespace fs = std::filesystem;
using zelkcore::CGlobals;
using zelkcore::CSettings;

namespace {

// Serves as the folder name, the translation key and the mark of the user's own section:
// loadSection() and customSection() both recognise that section by a folder with this name.
constexpr const char* kCustomTemplates = "Custom Templates";

// The parameter is unsigned char because std::tolower is undefined for negative values, which
// bytes beyond ASCII can have as plain char.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Folder names pass through here as well, so the name on disk is the key for the category's shown
// name.
std::string localized(const std::string& key) { return CXLocalizedString(key.c_str(), key.c_str()); }

// Shared by every gallery. While it is set, showDialog() calls it instead of waiting for the user.
IAssistantController::Answerer& galleryAnswerer() {
    static IAssistantController::Answerer s_answerer;
    return s_answerer;
}

} // namespace

IAssistantController::IAssistantController(std::vector<std::string> contentLocations, std::string customFolder,
                                           std::vector<std::string> recent, QWidget* parent)
    : QDialog(parent), m_contentLocations(std::move(contentLocations)), m_customFolder(std::move(customFolder)),
      m_recent(std::move(recent)) {
    setObjectName("Assistant");
    setWindowTitle(QString::fromStdString(localized("Choose a Template")));
    // Read before build(), which sets the slider and sizes the views from it.
    if (CSettings* settings = CSettings::getSingleton())
        m_fImgSizeKoef = settings->APGetAssistantImgSizeKoef();
    // The previews arrive on the main thread as their loads end; each goes to its visible cell.
    zelkcore::CXEventCenter::addUserInfoObserver(
        this, [this](const zelkcore::CXEventCenter::UserInfo& info) {
            const auto uid = info.find("uid");
            if (uid != info.end())
                previewLoaded(uid->second);
        },
        IKTemplatesViewCell::kPreviewLoaded);
    build();
}

IAssistantController::~IAssistantController() {
    zelkcore::CXEventCenter::removeObserver(this);
    // Loads still queued would only find their cells gone.
    IKTemplatesViewCell::releasePreviewLoadPool();
}

// Lists the direct subfolders only, without "Roofs", sorted by name regardless of case. A folder
// that is missing or cannot be read gives an empty list, as the error code stops the loop.
std::vector<std::string> IAssistantController::templateFolders(const std::string& templatesFolder) {
    std::vector<std::string> folders;
    std::error_code error;
    for (fs::directory_iterator it(templatesFolder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from error, so one entry that cannot be examined is skipped without ending
        // the scan.
        std::error_code kind;
        if (!it->is_directory(kind) || it->path().filename() == "Roofs")
            continue;
        folders.push_back(it->path().string());
    }
    std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return lowered(fs::path(a).filename().string()) < lowered(fs::path(b).filename().string());
    });
    return folders;
}

// Orders names by text, but runs of digits by their value, so "Plan 2" comes before "Plan 10".
// Names that differ only in leading zeros, such as "Room 7" and "Room 007", count as equal. The
// digits are not converted to a number, so a run of any length is handled without overflow.
bool IAssistantController::numericLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei]))
                ++ei;
            while (ej < b.size() && digit(b[ej]))
                ++ej;
            // Leading zeros do not count: the value does.
            size_t si = i, sj = j;
            // Stops before the last digit, so "000" is reduced to "0" and not to nothing.
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // Without leading zeros the longer run is the larger value: 2 against 10 is one digit
            // against two. Runs of equal length compare correctly as text.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int order = a.compare(si, ei - si, b, sj, ej - sj);
            if (order != 0)
                return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Compared as unsigned bytes, so non-ASCII characters sort after ASCII ones whether or not
        // char is signed.
        if (a[i] != b[j])
            return (unsigned char)a[i] < (unsigned char)b[j];
        ++i;
        ++j;
    }
    // At least one name is used up here. The one with less left over comes first, so "Plan"
    // precedes "Plan 2"; two finished names are equal.
    return a.size() - i < b.size() - j;
}

// Returns full paths, but sorts on the bare names so that digits in the folder's path play no
// part. Hidden entries and those without a project extension are left out; an empty or unreadable
// folder gives an empty list.
std::vector<std::string> IAssistantController::loadTemplatesFromPath(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty())
        return names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !CGlobals::hasProjectFileExtension(name))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), numericLess);
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back((fs::path(folder) / name).string());
    return paths;
}

// The stored row comes from an earlier gallery whose category list may have been different. A row
// that is now out of range or a separator falls back to 0, the "All" row that build() puts first.
int IAssistantController::categoryRowForStored(int stored, const std::vector<Category>& categories) {
    if (stored < 0 || stored >= int(categories.size()) || categories[size_t(stored)].type == "separator")
        return 0;
    return stored;
}

// Turns the chosen section and path into the dialog's result. The section type decides between
// opening the document itself and starting a new one from it; a path that is empty or not a
// regular file gives Cancelled.
int IAssistantController::resultForChoice(const std::string& sectionType, const std::string& path) {
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error))
        return Cancelled;
    return sectionType == "Local Recent" || sectionType == "iCloud" ? RecentDocument : Template;
}

void IAssistantController::loadSection(Section& section) {
    // Destroys the old cells, so references to them or to their paths must not be kept across a
    // reload.
    section.cells.clear();
    if (section.type == "directory") {
        // The kind matters later: contextMenuFor() and the rename and delete handlers act on
        // Custom cells only.
        const int kind = fs::path(section.path).filename() == kCustomTemplates ? IKTemplatesViewCell::Custom
                                                                                : IKTemplatesViewCell::Content;
        for (const std::string& path : loadTemplatesFromPath(section.path))
            section.cells.push_back(std::make_unique<IKTemplatesViewCell>(path, kind));
    } else if (section.type == "Local Recent") {
        // Whether the file still exists is told when it is chosen.
        for (const std::string& path : m_recent) {
            const std::string name = fs::path(path).filename().string();
            if (!name.empty() && name[0] != '.' && CGlobals::hasProjectFileExtension(path))
                section.cells.push_back(std::make_unique<IKTemplatesViewCell>(path, IKTemplatesViewCell::Recent));
        }
    }
}

// Fills the data before making the widgets. With content folders A and B and a custom folder, the
// sections are A, B, Custom, Recent at 0 to 3, and the rows are All, A, B, Custom, separator,
// Recent at 0 to 5.
void IAssistantController::build() {
    for (const std::string& location : m_contentLocations)
        for (const std::string& folder : templateFolders((fs::path(location) / "Templates").string())) {
            const std::string orig = fs::path(folder).filename().string();
            m_imgBrowserData.push_back({"directory", folder, localized(orig), orig, {}});
            // The section is referred to by index because later push_backs can move the vector's
            // elements; the index is that of the section just added.
            m_catTableData.push_back({"directory", localized(orig), orig, {m_imgBrowserData.size() - 1}});
        }
    if (!m_customFolder.empty()) {
        m_imgBrowserData.push_back({"directory", m_customFolder, localized(kCustomTemplates), kCustomTemplates, {}});
        m_catTableData.push_back(
            {"directory", localized(kCustomTemplates), kCustomTemplates, {m_imgBrowserData.size() - 1}});
    }
    m_catTableData.push_back({"separator", "", "", {}});
    m_imgBrowserData.push_back({"Local Recent", "", localized("Recent Local Projects"), "Recent Local Projects", {}});
    m_catTableData.push_back(
        {"Recent Projects", localized("Recent Projects"), "Recent Projects", {m_imgBrowserData.size() - 1}});
    // Made last, when every section exists, and then inserted at the front. In the example above
    // it holds 0, 1, 2, 3.
    Category all{"All", localized("All"), "All", {}};
    for (size_t i = 0; i < m_imgBrowserData.size(); ++i)
        all.sections.push_back(i);
    m_catTableData.insert(m_catTableData.begin(), std::move(all));
    for (Section& section : m_imgBrowserData)
        loadSection(section);

    // The window: the categories, the sections in a scroll area, the zoom slider and the buttons.
    m_table = new QListWidget;
    m_table->setObjectName("categories");
    m_table->setMaximumWidth(220);
    // Each category gets exactly one row, separators included, so a table row can be used directly
    // as an index into m_catTableData.
    for (const Category& category : m_catTableData) {
        auto* row = new QListWidgetItem(QString::fromStdString(category.name), m_table);
        if (category.type == "separator") {
            // Without flags the row cannot be selected with the mouse or the keyboard.
            row->setFlags(Qt::NoItemFlags);
            row->setSizeHint(QSize(10, 8));
        }
        if (category.type == "All") {
            QFont bold = row->font();
            bold.setBold(true);
            row->setFont(bold);
        }
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    m_sectionsHost = new QWidget;
    m_sectionsHost->setObjectName("sections");
    m_sectionsLayout = new QVBoxLayout(m_sectionsHost);
    scroll->setWidget(m_sectionsHost);
    auto* splitter = new QSplitter;
    splitter->addWidget(m_table);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(1, 1);

    m_imgSizeSlider = new QSlider(Qt::Horizontal);
    m_imgSizeSlider->setRange(20, 100);
    // Adding 0.5 rounds to the nearest step, so a product just under 35 still gives 35. The value
    // is set before valueChanged is connected, so it does not trigger imageSizeChanged().
    m_imgSizeSlider->setValue(int(m_fImgSizeKoef * 100 + 0.5f));
    m_imgSizeSlider->setMaximumWidth(160);
    auto* open = new QPushButton(QString::fromStdString(localized("Open Existing...")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttonOK = buttons->button(QDialogButtonBox::Ok);
    m_buttonOK->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    open->setObjectName("openExisting");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(open);
    bottom->addStretch();
    bottom->addWidget(m_imgSizeSlider);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(1000, 680);

    connect(open, &QPushButton::clicked, this, [this] { openExistingDocument(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });
    connect(m_imgSizeSlider, &QSlider::valueChanged, this, [this](int value) { imageSizeChanged(value / 100.0f); });
    // Connected after the rows are added, so filling the table does not trigger a selection.
    connect(m_table, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < int(m_catTableData.size()) && m_catTableData[size_t(row)].type != "separator")
            selectCategory(row);
    });

    const int stored = CSettings::getSingleton() ? CSettings::getSingleton()->APGetAssistantLastSelectedCategoryIndex() : 0;
    // Comes last because showSections() uses the layout, the size factor and the OK button made
    // above.
    selectCategory(categoryRowForStored(stored, m_catTableData));
}

// Returns null when there is no custom folder. The pointer goes into m_imgBrowserData and holds
// only while that vector does not grow.
IAssistantController::Section* IAssistantController::customSection() {
    for (Section& section : m_imgBrowserData)
        if (section.type == "directory" && fs::path(section.path).filename() == kCustomTemplates)
            return &section;
    return nullptr;
}

// Shows the category at this row; an invalid row or a separator changes nothing. It is also the
// way to refresh the gallery, as reloadCustomTemplates() calls it with the current row.
void IAssistantController::selectCategory(int row) {
    if (row < 0 || row >= int(m_catTableData.size()) || m_catTableData[size_t(row)].type == "separator")
        return;
    const Category& category = m_catTableData[size_t(row)];
    // The folders that change while the program runs are read again.
    for (size_t index : category.sections) {
        Section& section = m_imgBrowserData[index];
        if (section.type == "Local Recent" || (section.type == "directory" && &section == customSection()))
            loadSection(section);
    }
    m_nLastCategory = row;
    {
        // setCurrentRow() would otherwise emit currentRowChanged and enter this method a second
        // time.
        const QSignalBlocker block(m_table);
        m_table->setCurrentRow(row);
    }
    showSections();
    // Empty sections get no view, so the front view is the first section with something to choose.
    // Selecting its item also enables OK.
    if (!m_views.empty() && m_views.front()->count() > 0)
        selectItem(0, 0);
}

// Rebuilds the right-hand side for m_nLastCategory, which must already be a valid row.
void IAssistantController::showSections() {
    // The views are detached at once but deleted later, because this can run from a view's own
    // context menu, while that view is still handling the event.
    for (IATemplateView* view : m_views)
        view->setParent(nullptr), view->deleteLater();
    m_views.clear();
    m_viewSections.clear();
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const Category& category = m_catTableData[size_t(m_nLastCategory)];
    for (size_t index : category.sections) {
        Section& section = m_imgBrowserData[index];
        // Skipping empty sections makes view positions differ from section indexes, which is why
        // m_viewSections records the index for each view.
        if (section.cells.empty())
            continue;
        auto* header = new QLabel(QString::fromStdString(section.name));
        header->setObjectName("TemplatesHeader");
        QFont font = header->font();
        font.setPointSize(14);
        header->setFont(font);
        header->setStyleSheet("color: grey; border-bottom: 1px solid grey;");
        m_sectionsLayout->addWidget(header);
        auto* view = new IATemplateView;
        view->setObjectName(QString::fromStdString("section:" + section.origName));
        view->changeImgSize(m_fImgSizeKoef);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        for (const auto& cell : section.cells) {
            QListWidgetItem* item =
                view->addTemplate(cell->path(), cell->templateType(), cell->getTemplateName(), cell->imageRepresentation());
            // Items are added in cell order, so the row of an item is the index of its cell;
            // previewLoaded() and selectedItem() depend on that.
            item->setData(IATemplateView::UidRole, QString::fromStdString(cell->imageUID()));
        }
        // A description is read from its file only when its tooltip is asked for.
        view->tooltipFor = [this, index](int cell) {
            auto& cells = m_imgBrowserData[index].cells;
            return cell >= 0 && size_t(cell) < cells.size() ? QString::fromStdString(cells[size_t(cell)]->getDescription())
                                                            : QString();
        };
        // Taken before push_back, so it is the position this view is about to get in m_views.
        const size_t viewIndex = m_views.size();
        view->onDoubleClick = [this, viewIndex](int cell) {
            selectItem(viewIndex, size_t(cell));
            ok();
        };
        connect(view, &QListWidget::itemSelectionChanged, this, [this, view] {
            // Clearing a selection also emits this signal; only a view that now has a selection
            // may clear the others.
            if (view->selectedItems().isEmpty())
                return;
            // One choice in the whole gallery: the other sections let go of theirs.
            for (IATemplateView* other : m_views)
                if (other != view) {
                    // Blocked so that the other view's handler does not run in the middle of this
                    // loop.
                    const QSignalBlocker block(other);
                    other->clearSelection();
                }
            m_buttonOK->setEnabled(true);
        });
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { contextMenuFor(view, at); });
        m_sectionsLayout->addWidget(view);
        m_views.push_back(view);
        m_viewSections.push_back(index);
    }
    m_sectionsLayout->addStretch();
    for (IATemplateView* view : m_views)
        view->setFitsRows(true);
    // Nothing is selected in the new views yet. The selection handler enables OK again, so it
    // stays disabled for a category without items.
    if (m_buttonOK)
        m_buttonOK->setEnabled(false);
}

// Searches only the views now shown, and a uid found in several of them updates each match. For a
// section out of view nothing happens here; its cells are asked for their image again when
// showSections() next runs.
void IAssistantController::previewLoaded(const std::string& uid) {
    for (size_t v = 0; v < m_views.size(); ++v) {
        const auto& cells = m_imgBrowserData[m_viewSections[v]].cells;
        for (size_t i = 0; i < cells.size() && int(i) < m_views[v]->count(); ++i)
            if (cells[i]->imageUID() == uid)
                m_views[v]->item(int(i))->setIcon(
                    QIcon(QPixmap::fromImage(IATemplateView::fitIcon(cells[i]->imageRepresentation()))));
    }
}

// Finds the one selected item and gives its section index, not its view index, with its cell
// index. Returns false when nothing is selected; the outputs are then not to be used.
bool IAssistantController::selectedItem(size_t& section, size_t& cell) const {
    for (size_t v = 0; v < m_views.size(); ++v) {
        const QList<QListWidgetItem*> selected = m_views[v]->selectedItems();
        if (selected.size() == 1) {
            section = m_viewSections[v];
            cell = size_t(m_views[v]->row(selected.front()));
            return cell < m_imgBrowserData[section].cells.size();
        }
    }
    return false;
}

// A position that does not exist is ignored. Making the selection fires the handler from
// showSections(), which clears the other views and enables OK.
void IAssistantController::selectItem(size_t viewIndex, size_t cell) {
    if (viewIndex >= m_views.size() || int(cell) >= m_views[viewIndex]->count())
        return;
    m_views[viewIndex]->clearSelection();
    m_views[viewIndex]->item(int(cell))->setSelected(true);
    m_views[viewIndex]->setCurrentRow(int(cell));
}

void IAssistantController::saveLastSelectedCategory() {
    if (CSettings* settings = CSettings::getSingleton())
        if (m_nLastCategory >= 0 && m_nLastCategory < int(m_catTableData.size()))
            settings->APSetAssistantLastSelectedCategoryIndex(m_nLastCategory);
}

void IAssistantController::finish(int result) {
    // Set before done(), because done() ends the modal loop and showDialog() then returns
    // m_result.
    m_result = result;
    done(result == Cancelled ? QDialog::Rejected : QDialog::Accepted);
}

// Saves the category even when nothing is selected, in which case the dialog ends as Cancelled.
void IAssistantController::ok() {
    saveLastSelectedCategory();
    size_t section = 0, cell = 0;
    if (!selectedItem(section, cell)) {
        finish(Cancelled);
        return;
    }
    const std::string& path = m_imgBrowserData[section].cells[cell]->path();
    const int result = resultForChoice(m_imgBrowserData[section].type, path);
    // The path is copied into the member before finish(), so the caller can read it through
    // documentPath() after the dialog has closed. Cancelled leaves it empty.
    m_docFullPath = result == Cancelled ? std::string() : path;
    finish(result);
}

void IAssistantController::cancel() {
    saveLastSelectedCategory();
    finish(Cancelled);
}

void IAssistantController::openExistingDocument() {
    saveLastSelectedCategory();
    finish(OpenPanel);
}

void IAssistantController::imageSizeChanged(float factor) {
    // The slider's 20 to 100 arrives as 0.2 to 1.0, so 35 gives 0.35; the clamp holds the same
    // range for any other caller.
    m_fImgSizeKoef = std::clamp(factor, 0.2f, 1.0f);
    for (IATemplateView* view : m_views)
        view->changeImgSize(m_fImgSizeKoef);
}

void IAssistantController::setAnswerer(Answerer answerer) { galleryAnswerer() = std::move(answerer); }

int IAssistantController::showDialog() {
    // Reset first, so an ending that does not pass through finish() is reported as Cancelled.
    m_result = Cancelled;
    if (Answerer& answerer = galleryAnswerer()) {
        show();
        answerer(*this);
        hide();
    } else {
        exec();
    }
    // The image size is stored however the dialog ended, Cancel included.
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetAssistantImgSizeKoef(m_fImgSizeKoef);
    return m_result;
}

void IAssistantController::reloadCustomTemplates() {
    // Read here explicitly because selectCategory() reloads only the sections of the shown
    // category, which may not include this one.
    if (Section* section = customSection())
        loadSection(*section);
    selectCategory(m_nLastCategory);
}

// Offers the menu for custom templates only; a click on empty space or on another kind of cell
// does nothing. The handlers take no argument and act on the selection, so the clicked item has to
// be selected before the menu opens.
void IAssistantController::contextMenuFor(IATemplateView* view, const QPoint& at) {
    const int index = view->templateIndexAt(at);
    if (index < 0 || view->item(index)->data(IATemplateView::KindRole).toInt() != IKTemplatesViewCell::Custom)
        return;
    // A right click on an unselected custom template chooses it alone first.
    if (!view->item(index)->isSelected()) {
        view->clearSelection();
        view->item(index)->setSelected(true);
    }
    QMenu menu(this);
    menu.addAction(QString::fromStdString(localized("Rename...")), this, [this] { renameCustomTemplate(); });
    menu.addAction(QString::fromStdString(localized("Move to Trash")), this, [this] { deleteCustomTemplate(); });
    // The chosen action runs before exec() returns and may rebuild the views, so view must not be
    // used after this line.
    menu.exec(view->viewport()->mapToGlobal(at));
}

void IAssistantController::renameCustomTemplate() {
    size_t section = 0, cell = 0;
    if (!selectedItem(section, cell) || m_imgBrowserData[section].cells[cell]->templateType() != IKTemplatesViewCell::Custom)
        return;
    const std::string path = m_imgBrowserData[section].cells[cell]->path();
    const std::string renamed = ICustomTemplateController::askRename(this, path);
    // An empty name means nothing was renamed, and the gallery stays as it is.
    if (renamed.empty())
        return;
    reloadCustomTemplates();
    // The reload selected the first item of the category and may have moved the renamed template
    // in the sort order, so it is looked up by its new path and selected again.
    for (size_t v = 0; v < m_views.size(); ++v)
        for (size_t i = 0; i < m_imgBrowserData[m_viewSections[v]].cells.size(); ++i)
            if (m_imgBrowserData[m_viewSections[v]].cells[i]->path() == renamed)
                selectItem(v, i);
}

void IAssistantController::deleteCustomTemplate() {
    size_t section = 0, cell = 0;
    if (!selectedItem(section, cell) || m_imgBrowserData[section].cells[cell]->templateType() != IKTemplatesViewCell::Custom)
        return;
    // Reloads only after the template was really moved; the path passed here belongs to a cell
    // that the reload destroys.
    if (!ICustomTemplateController::trashTemplate(m_imgBrowserData[section].cells[cell]->path()))
        return;
    reloadCustomTemplates();
}

} // namespace quillo
