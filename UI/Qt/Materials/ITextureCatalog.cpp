/*
 * Shows the textures of one category as cells and brings new pictures into the user's folder for
 * it. The open panel, dropped files and dropped picture data end the same way: the picture is
 * written under a fresh name, the category is read again from disk, and the new cell is selected
 * and reported to the handler. m_texturesCategory ties these steps together, as it names the
 * folder written, the folder reread and the prefix of the reported path. The import tile sits in
 * the row after the last texture, so a row must be checked before its entry is read.
 */
#include "UI/Qt/Materials/ITextureCatalog.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/ImportExport/IPNGExportController.h"
#include "UI/Qt/Materials/ITextureCatalogCell.h"
#include "UI/Qt/Materials/ITextureCatalogModel.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace quillo {

using namespace zelkcore;

namespace {

// Holds one answer function shared by every catalog. It is built on first use and returned by
// reference, so setOpenPanelAnswer can assign through it.
std::function<std::string()>& openPanelAnswer() {
    static std::function<std::string()> answer;
    return answer;
}

// Every file below the folder, subfolders included, by its path relative to the folder, in order.
std::vector<std::string> subpathsOf(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    namespace fs = std::filesystem;
    // A category need not exist under each root; a missing folder gives an empty list, not an
    // error.
    if (!fs::is_directory(folder, error))
        return found;
    // An error while advancing ends the walk, and the files found up to then are still returned.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_regular_file(kind))
            found.push_back(fs::relative(it->path(), folder, kind).generic_string());
    }
    // Directory iteration has no defined order, so sorting keeps the rows stable between reloads.
    // The comparison is by bytes: "B.png" comes before "a.png".
    std::sort(found.begin(), found.end());
    return found;
}

QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    // Web addresses are dropped here. A picture dragged from a browser may thus give no files, and
    // acceptsDrop then looks at its image data.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

ITextureCatalog::ITextureCatalog(QWidget* parent) : ILibraryBaseCatalog(parent), m_model(new ITextureCatalogModel(this)) {
    setObjectName("textureCatalog");
    setItemDelegate(new ITextureCatalogCell(this));
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void ITextureCatalog::setOpenPanelAnswer(std::function<std::string()> answer) { openPanelAnswer() = std::move(answer); }

// Judges a file by its extension against the formats the installed Qt image plugins can read; the
// contents are not opened. A damaged file can pass, and chooseRow later refuses it because it has
// no thumbnail.
bool ITextureCatalog::isValidTexture(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile())
        return false;
    const QByteArray extension = info.suffix().toLower().toUtf8();
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    return !extension.isEmpty() && readable.contains(extension);
}

// The test ignores case, so "JPG" needs no conversion, while "tiff" or an empty extension does.
bool ITextureCatalog::isConversionNeeded(const std::string& extension) {
    const QString lower = QString::fromStdString(extension).toLower();
    return lower != "png" && lower != "jpg" && lower != "jpeg" && lower != "bmp";
}

// For example, "Red Brick Wall.tiff" becomes "Red_Brick_Wall.tiff", is cut to "Red_Bric", and ends
// as "Red_Bric_{...}.png" because tiff is converted. An extension that is kept also keeps its
// case.
std::string ITextureCatalog::newTextureFileName(const std::string& sourcePath) {
    QString name = QString::fromStdString(CXFileManager::lastPathComponent(sourcePath));
    name.replace(' ', '_');
    // A dot in first place does not start an extension, so a name such as ".cache" is all base and
    // gets "png" as its ending.
    const int dot = name.lastIndexOf('.');
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    QString base = dot > 0 ? name.left(dot) : name;
    // Eight whole characters: a letter made of several code points is never cut in two.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, base);
    int kept = 0;
    // toNextBoundary gives -1 past the end, which stops the loop early for short names; kept then
    // equals the full length and nothing is cut.
    for (int count = 0; count < 8 && graphemes.toNextBoundary() > 0; ++count)
        kept = graphemes.position();
    if (kept > 0 && kept < base.size())
        base = base.left(kept);
    const QString ending = isConversionNeeded(extension.toStdString()) ? QString("png") : extension;
    return (base + "_" + QUuid::createUuid().toString(QUuid::WithBraces) + "." + ending).toStdString();
}

bool ITextureCatalog::makeUserCategoryFolder(const std::string& category, std::string& folder) {
    // The category names one folder of the user's textures and nothing outside it.
    if (category.empty() || category.find('/') != std::string::npos || category.find('\\') != std::string::npos ||
        category == "." || category == "..")
        return false;
    folder = CResourceLocator::constructUserPath(CResourceLocator::Textures, category);
    if (folder.empty())
        return false;
    // The result is judged by the check below and not by this call, so a folder that already
    // exists counts as success.
    CXFileManager::createDirectoryAtPath(folder, false);
    return CXFileManager::directoryExistsAtPath(folder);
}

std::string ITextureCatalog::importTextureFile(const std::string& source, const std::string& category) {
    std::string folder;
    // The source is tested first, so an unusable file does not leave a new empty category folder
    // behind.
    if (!isValidTexture(source) || !makeUserCategoryFolder(category, folder))
        return std::string();
    const std::string name = newTextureFileName(source);
    // The returned name is read from this variable after the save. The file lies directly in the
    // category folder, so its bare name is also the texture name that selectCellWithName looks
    // for.
    std::string target = CXFileManager::stringByAppendingPathComponent(folder, name);
    return IPNGExportController::saveTextureFromFile(source, target) ? CXFileManager::lastPathComponent(target)
                                                                      : std::string();
}

// Rebuilds the rows from disk, root by root in the order CGlobals lists them, sorted within each
// root. Without a CGlobals singleton the catalog shows just the import tile. The model reset also
// drops the selection, so callers that want a cell chosen must select it afterwards.
void ITextureCatalog::changeByCategory(const std::string& category) {
    std::vector<ITextureCatalogModel::Entry> entries;
    std::set<std::string> seen;
    if (const CGlobals* globals = CGlobals::getSingleton()) {
        for (const CGlobals::ResourceRoot& root : globals->getResourceRoots()) {
            // The temporary root takes part only when setLoadTexturesFormUserTempDirectory has
            // switched it on.
            if (root.second == CGlobals::UserTemp && !m_loadTexturesFromTempDirectory)
                continue;
            const std::string folder =
                CXFileManager::stringByAppendingPathComponent(root.first + "/Materials/textures", category);
            for (const std::string& subpath : subpathsOf(folder)) {
                const std::string file = CXFileManager::lastPathComponent(subpath);
                const std::string path = CXFileManager::stringByAppendingPathComponent(folder, subpath);
                // Hidden files are skipped by the first character of their own name; the names of
                // the subfolders above them are not tested.
                if (file.empty() || file[0] == '.' || !isValidTexture(path))
                    continue;
                // The full path is for decoding; the subpath, such as "Old/oak.png", becomes the
                // name shown and reported.
                entries.push_back({path, subpath});
            }
        }
    }
    // Set before the reset, which discards the old thumbnails, so every new one is decoded at this
    // size.
    m_model->setThumbnailSide(kThumbMaxLimit);
    m_model->reset(std::move(entries), true);
    m_texturesCategory = category;
    relayoutCells();
    viewport()->update();
}

int ITextureCatalog::textureCount() const { return m_model->textureCount(); }

std::vector<std::string> ITextureCatalog::textureNames() const {
    std::vector<std::string> names;
    for (int row = 0; row < m_model->textureCount(); ++row)
        names.push_back(m_model->entryAt(row).m_textureName);
    return names;
}

// Selects and scrolls to the cell without telling the handler; reloadAndChoose does that itself.
// Unlike chooseRow, it does not ask whether the image could be decoded.
bool ITextureCatalog::selectCellWithName(const std::string& textureName) {
    for (int row = 0; row < m_model->textureCount(); ++row) {
        if (m_model->entryAt(row).m_textureName != textureName)
            continue;
        const QModelIndex index = m_model->index(row);
        setCurrentIndex(index);
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
        return true;
    }
    return false;
}

std::string ITextureCatalog::getSelectedTextureFullName() const {
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // entryAt does no range check, so the import tile, whose row lies one past the entries, has to
    // be excluded first.
    if (selected.size() != 1 || m_model->isImportTile(selected.front().row()))
        return std::string();
    return m_texturesCategory + "/" + m_model->entryAt(selected.front().row()).m_textureName;
}

void ITextureCatalog::textureCatalogDidSelectTexture(const std::string& path) {
    if (m_delegate)
        m_delegate(path);
}

// The common path of a mouse press and a context menu. The range check excludes the import tile,
// and asking for kImageLoadedRole decodes the thumbnail if that has not been tried yet. An
// undecodable file leaves the earlier selection as it was.
void ITextureCatalog::chooseRow(int row) {
    if (row < 0 || row >= m_model->textureCount() ||
        !m_model->data(m_model->index(row), ITextureCatalogModel::kImageLoadedRole).toBool())
        return;
    const QModelIndex index = m_model->index(row);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    textureCatalogDidSelectTexture(m_texturesCategory + "/" + m_model->entryAt(row).m_textureName);
}

// The base handler is not called, so selection follows chooseRow alone and a press between cells
// keeps the current choice.
void ITextureCatalog::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    setFocus(Qt::MouseFocusReason);
    if (m_model->isImportTile(index.row()))
        importTexture();
    else
        chooseRow(index.row());
}

// The first press of a double click has already chosen the cell or opened the import panel. Taking
// this event here keeps the second press from acting again.
void ITextureCatalog::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void ITextureCatalog::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // The cell under the pointer is chosen before the base handler runs, so that handler finds the
    // new selection in place.
    if (isEnabled() && index.isValid() && !m_model->isImportTile(index.row()))
        chooseRow(index.row());
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    ILibraryBaseCatalog::contextMenuEvent(event);
}

void ITextureCatalog::paintEvent(QPaintEvent* event) {
    ILibraryBaseCatalog::paintEvent(event);
    if (isEnabled())
        return;
    // The veil is painted after the cells, and on the viewport, because that is the surface a
    // scroll area's paint event draws on.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor::fromRgbF(0.0f, 0.0f, 0.1f, 0.2f));
}

void ITextureCatalog::showImportFailedAlert() {
    IAlertQuestion question;
    question.critical = true;
    question.message = CXLocalizedString("Texture import failed");
    question.informative = CXLocalizedString("Could not import the texture to the current category.");
    IAlert::run(window(), question);
}

// Must run after the file has been written, since the row is found by reading the folder again.
// The handler is told only if that row turned up.
void ITextureCatalog::reloadAndChoose(const std::string& name) {
    changeByCategory(m_texturesCategory);
    if (selectCellWithName(name))
        textureCatalogDidSelectTexture(m_texturesCategory + "/" + name);
}

void ITextureCatalog::importTexture() {
    if (m_texturesCategory.empty())
        return;
    CSettings* settings = CSettings::getSingleton();
    std::string chosen;
    // The answer function replaces the dialog; an empty string from it counts as a cancelled
    // panel.
    if (openPanelAnswer()) {
        chosen = openPanelAnswer()();
    } else {
        QStringList patterns;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << "*." + QString::fromLatin1(format);
        QFileDialog dialog(window(), QString::fromStdString(CXLocalizedString("Import Texture")),
                           settings ? QString::fromStdString(settings->APGetLastImageImportDir()) : QString());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(CXLocalizedString("Import")));
        dialog.setNameFilter(QString::fromStdString(CXLocalizedString("Images")) + " (" + patterns.join(' ') + ")");
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front().toStdString();
    }
    if (chosen.empty())
        return;
    // The folder is remembered before the import, so the next panel opens there even if this
    // import fails.
    if (settings)
        settings->APSetLastImageImportDir(CXFileManager::stringByDeletingLastPathComponent(chosen));
    importTextureFromPath(chosen);
}

bool ITextureCatalog::importTextureFromPath(const std::string& path) {
    const std::string name = importTextureFile(path, m_texturesCategory);
    if (name.empty()) {
        showImportFailedAlert();
        return false;
    }
    reloadAndChoose(name);
    return true;
}

// Files that are not valid textures are passed over without an alert: from a.png, notes.txt and
// b.png, the two pictures are imported and b.png's new name is chosen. One reload at the end
// serves the whole list. A list without valid files returns false and reloads nothing.
bool ITextureCatalog::importTextureFiles(const QStringList& files) {
    std::string last;
    for (const QString& file : files) {
        if (!isValidTexture(file.toStdString()))
            continue;
        const std::string name = importTextureFile(file.toStdString(), m_texturesCategory);
        if (name.empty()) {
            // The files after the failed one are left alone.
            showImportFailedAlert();
            return false;
        }
        last = name;
    }
    if (!last.empty())
        reloadAndChoose(last);
    return !last.empty();
}

bool ITextureCatalog::importTextureImage(const QImage& image) {
    // An empty picture is refused silently; the alert is kept for a folder or file that could not
    // be written.
    if (image.isNull())
        return false;
    std::string folder;
    // The new GUID keeps this name apart from earlier imports, so no existing texture is
    // overwritten.
    const std::string name = "texture_" + QUuid::createUuid().toString(QUuid::WithBraces).toStdString() + ".png";
    if (!makeUserCategoryFolder(m_texturesCategory, folder) ||
        !IPNGExportController::saveImageToFile(image, CXFileManager::stringByAppendingPathComponent(folder, name))) {
        showImportFailedAlert();
        return false;
    }
    reloadAndChoose(name);
    return true;
}

bool ITextureCatalog::acceptsDrop(const QMimeData* data) const {
    if (!data)
        return false;
    const QStringList files = localFiles(data);
    // Local files take precedence over picture data: if none of them is a valid texture, the drop
    // is refused even when image data comes with it. One valid file is enough, as
    // importTextureFiles skips the rest.
    if (!files.isEmpty())
        return std::any_of(files.begin(), files.end(), [](const QString& f) { return isValidTexture(f.toStdString()); });
    return data->hasFormat("image/tiff") || data->hasImage();
}

void ITextureCatalog::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrop(event->mimeData())) {
        // Copy is set explicitly, because a source that was told "move" may delete its original.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ITextureCatalog::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ITextureCatalog::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!acceptsDrop(data)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    // The drop is answered before the import starts, so the outcome of the import does not change
    // what the source is told.
    event->accept();
    const QStringList files = localFiles(data);
    if (!files.isEmpty()) {
        importTextureFiles(files);
        return;
    }
    QImage image;
    // The TIFF bytes are tried first; if they are absent or do not decode, Qt's own image data is
    // used. If both fail, importTextureImage receives a null image and does nothing.
    if (data->hasFormat("image/tiff"))
        image.loadFromData(data->data("image/tiff"), "TIFF");
    if (image.isNull() && data->hasImage())
        image = qvariant_cast<QImage>(data->imageData());
    importTextureImage(image);
}

} // namespace quillo
