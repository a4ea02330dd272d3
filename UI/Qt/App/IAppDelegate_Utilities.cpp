// Small interface services every window uses: locating a file the user must point at, tinting
// images for selection states, and focus helpers.
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Controls/ICustomColors.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTreeView>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

// The function-local static is made on first use and stays empty until setFileLocator() fills it.
// While it is empty, askForFile() falls back to the file dialog.
IAppDelegate::FileLocator& fileLocator() {
    static IAppDelegate::FileLocator locator;
    return locator;
}

// The file is really opened, because its type says nothing about permission to read it. Nothing is
// read from it, so an empty file still counts as readable.
bool isReadableFile(const std::string& path) {
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// An installed locator replaces the dialog entirely. Either way an empty string means that nothing
// was chosen, which allowFileReadingInSanboxMode() takes as a refusal.
std::string askForFile(const std::string& folder, const std::string& name, const std::string& extension) {
    if (fileLocator())
        return fileLocator()(folder, name, extension);
    // An extension "png" gives the filter "*.png"; without an extension the dialog lists every
    // file.
    const QString filter = extension.empty() ? QString() : QStringLiteral("*.%1").arg(QString::fromStdString(extension));
    const QString title = QString::fromStdString(CXLocalizedString("Locate file: ") + name);
    return QFileDialog::getOpenFileName(nullptr, title, QString::fromStdString(folder), filter).toStdString();
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test has to come first: the subtraction is unsigned and would wrap round for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

void IAppDelegate::setFileLocator(FileLocator locator) { fileLocator() = std::move(locator); }

// Returns true only when the file at path can be read now. A missing file or a directory fails at
// once, since pointing at it could not help; an existing but unreadable file is asked for again
// until it is chosen and readable, or the user gives up.
bool IAppDelegate::allowFileReadingInSanboxMode(const std::string& path) {
    for (;;) {
        std::error_code error;
        if (path.empty() || !fs::exists(path, error) || fs::is_directory(path, error))
            return false;
        if (isReadableFile(path))
            return true;
        const fs::path file(path);
        // The path yields ".png", while askForFile() expects the extension without its dot.
        std::string extension = file.extension().string();
        if (!extension.empty())
            extension.erase(0, 1);
        const std::string chosen = askForFile(file.parent_path().string(), file.filename().string(), extension);
        // Cancelling the choice ends the loop without the question below.
        if (chosen.empty())
            return false;
        // Choosing the file grants nothing here: only a file that can be read now is accepted.
        if (chosen == path && isReadableFile(path))
            return true;
        IAlertQuestion question;
        question.message = CXLocalizedString("File %@ was not selected.");
        // A translation that lacks the placeholder is shown unchanged.
        const size_t at = question.message.find("%@");
        if (at != std::string::npos)
            question.message.replace(at, 2, file.filename().string());
        question.informative = CXLocalizedString("Please, select the following file. Click 'Select' to select the "
                                                 "file, click 'Skip' to skip the operation.");
        // The order matters: index 0 is Select and starts another round, and any other answer ends
        // the loop.
        question.buttons = {CXLocalizedString("Select"), CXLocalizedString("Skip")};
        if (IAlert::run(nullptr, question) != 0)
            return false;
    }
}

QImage IAppDelegate::tintedImageWithColor(const QImage& image, const QColor& colour) {
    return UIUtils::tintedImage(image, colour);
}

// Strips one colour suffix at most: "arrow_white" and "arrow_blue" both give "arrow", but
// "arrow_blue_white" gives "arrow_blue". The lengths 6 and 5 include the underscore.
std::string IAppDelegate::getImageNameClearUIPrefix(const std::string& name) {
    if (endsWith(name, "_white"))
        return name.substr(0, name.size() - 6);
    if (endsWith(name, "_blue") || endsWith(name, "_grey"))
        return name.substr(0, name.size() - 5);
    return name;
}

// At most one tint is applied, and the order of the tests decides which: highlighted wins over
// selected, and selected over makeBlue. An unknown name gives a null pixmap.
QPixmap IAppDelegate::getUINamedImage(const std::string& name, bool selected, bool highlighted, bool makeBlue) {
    const QPixmap image = UIUtils::namedPixmap(name);
    if (image.isNull())
        return QPixmap();
    if (highlighted)
        return QPixmap::fromImage(tintedImageWithColor(image.toImage(), QColor(Qt::darkGray)));
    if (selected)
        return QPixmap::fromImage(tintedImageWithColor(image.toImage(), QColor(Qt::white)));
    if (makeBlue)
        return QPixmap::fromImage(tintedImageWithColor(image.toImage(), ICustomColors::controlAccentColor()));
    return image;
}

// On false both pixmaps are left untouched, so the caller must not count on them.
bool IAppDelegate::setupOutlineCell(QPixmap& collapsed, QPixmap& expanded, const QTreeView* outline,
                                    const QModelIndex& item, bool highlighted) {
    if (!outline || !item.isValid() || !outline->selectionModel())
        return false;
    // A selection counts only while the outline has the focus.
    const bool selected = outline->selectionModel()->isSelected(item) && isViewFocused(outline);
    // A top-level row has an invalid parent index and gets the bold arrows.
    const bool top = !item.parent().isValid();
    collapsed = getUINamedImage(top ? "disclosure_right_bold" : "disclosure_right", selected, highlighted, false);
    expanded = getUINamedImage(top ? "disclosure_down_bold" : "disclosure_down", selected, highlighted, false);
    return true;
}

// A window remembers its focus widget while it is inactive, so both the active window and the
// focus are tested. A focused child of the view does not count.
bool IAppDelegate::isViewFocused(const QWidget* view) {
    const QWidget* window = view ? view->window() : nullptr;
    return window && window->isActiveWindow() && window->focusWidget() == view;
}

QWidget* IAppDelegate::makeViewWindowKeyAndFirstResponder(QWidget* view) {
    // Read before the activation below changes it, so that the caller can go back to this window
    // later.
    QWidget* before = QApplication::activeWindow();
    QWidget* window = view ? view->window() : nullptr;
    if (!window)
        return before;
    if (!window->isActiveWindow())
        window->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    return before;
}

} // namespace quillo
