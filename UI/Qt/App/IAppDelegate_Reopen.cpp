// Documents autosaved before the program last ended, offered again at the next start, and new
// documents read from the assistant's templates.
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <algorithm>
#include <filesystem>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

// Number for the next untitled copy, shared by all calls in the process until resetReopenCounter()
// sets it back to 1.
int s_reopenCounter = 1;

// Kept without the dot; the code that builds or compares names adds it.
constexpr const char* kCopyExtension = "qlzd";
// The length of an identifier in its compressed form; the copies name theirs in braces.
constexpr size_t kGuidLength = 22;

// What parseCopy reads out of a file name. Without a recognised identifier, guid is empty and name
// is the whole stem.
struct AutosavedCopy {
    fs::path path;
    // The document's name, empty for an untitled one, and the copy's identifier.
    std::string name;
    std::string guid;
};

// A copy is named "<document name> <identifier>.qlzd".
AutosavedCopy parseCopy(const fs::path& path) {
    AutosavedCopy copy{path, path.stem().string(), std::string()};
    // Splits at the last space, so that spaces inside the document's name survive: "My House
    // {ABC}.qlzd" gives the name "My House" and the identifier "{ABC}", braces included.
    const size_t space = copy.name.rfind(' ');
    const std::string last = space == std::string::npos ? std::string() : copy.name.substr(space + 1);
    // The size check demands at least one character between the braces, so "{}" does not count as
    // an identifier.
    const bool braced = last.size() > 2 && last.front() == '{' && last.back() == '}';
    // An unbraced last word counts only at exactly 22 characters; "Plan B" keeps its full name
    // because "B" has one. Either condition needs a non-empty last word, which means a space was
    // found, so the two lines below never work with npos.
    if (braced || last.size() == kGuidLength) {
        copy.guid = copy.name.substr(space + 1);
        copy.name.resize(space);
    }
    // Compared with the word in the current language. An empty name is what makes the caller
    // number the copy through reopenDisplayName.
    if (copy.name == CXLocalizedString("Untitled"))
        copy.name.clear();
    return copy;
}

// Fills a translated text: the first "%s" becomes the application's name and the first "%@" the
// document's. A translation that lacks one of them is left as it is at that point.
std::string withNames(const char* format, const std::string& name) {
    std::string text = CXLocalizedString(format);
    // The application's name goes in before the document's, so a document whose name contains "%s"
    // is shown unchanged.
    const size_t application = text.find("%s");
    if (application != std::string::npos)
        text.replace(application, 2, CXSettings::getBaseApplicationName());
    const size_t document = text.find("%@");
    if (document != std::string::npos)
        text.replace(document, 2, name);
    return text;
}

} // namespace

// A given name is returned as it is and uses up no number. Untitled copies are told apart by the
// counter: the first is "Untitled.qlzd", the second "Untitled 2.qlzd".
std::string IAppDelegate::reopenDisplayName(const std::string& fileName) {
    if (!fileName.empty())
        return fileName;
    const std::string untitled = CXLocalizedString("Untitled");
    const int number = s_reopenCounter++;
    return number == 1 ? untitled + "." + kCopyExtension
                       : untitled + " " + std::to_string(number) + "." + kCopyExtension;
}

void IAppDelegate::resetReopenCounter() { s_reopenCounter = 1; }

void IAppDelegate::reopenAutosavedDocuments() {
    const fs::path folder = fs::path(CXSettings::getApplicationDataPath()) / "Autosave";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    // The paths are gathered before any is handled, because the loop below can delete files from
    // this folder. Names starting with a dot are passed over.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.path().filename().string().front() != '.')
            found.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes the questions, and the numbers given
    // to untitled copies, come in a repeatable one.
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found) {
        std::string extension = path.extension().string();
        // Lowercased for the comparisons only, so "HOUSE.SH3D" matches while the path itself keeps
        // its spelling.
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".sh3d") {
            // A home file left there is offered like a copy and read as the window reads one.
            const std::string shown = path.filename().string();
            const int answer = IAlert::run(
                nullptr,
                {withNames("%s has detected an auto-saved document \"%@\". Would you like to open it?", shown),
                 CXLocalizedString("Click 'Open' to open the auto-saved document, 'Delete' to delete it, or 'Cancel' "
                                   "to keep it for the next start."),
                 {CXLocalizedString("Open"), CXLocalizedString("Cancel"), CXLocalizedString("Delete")}});
            // Answers are button indices: here 2 is Delete and 0 is Open, but in the confirmation
            // 0 is Delete. Reordering either list means changing the matching comparison.
            if (answer == 2) {
                const int sure = IAlert::run(nullptr, {withNames("Delete the auto-saved document \"%@\"?", shown),
                                                       CXLocalizedString("Its changes can not be brought back."),
                                                       {CXLocalizedString("Delete"), CXLocalizedString("Cancel")}});
                if (sure == 0)
                    fs::remove(path, error);
            } else if (answer == 0) {
                makeDocumentWithContentsOfSweetHome3DFile(path.string());
            }
            continue;
        }
        if (extension != std::string(".") + kCopyExtension)
            continue;
        const AutosavedCopy copy = parseCopy(path);
        // The extension is put back for display. An untitled copy takes its number here, before
        // the question, so it uses one up even if the user then cancels.
        const std::string shown = reopenDisplayName(copy.name.empty() ? std::string() : copy.name + "." + kCopyExtension);
        const int answer = IAlert::run(
            nullptr,
            {withNames("%s has detected an auto-saved document \"%@\". Would you like to open it?", shown),
             CXLocalizedString("Click 'Open' to open the auto-saved document, 'Delete' to delete it, or 'Cancel' to "
                               "keep it for the next start."),
             // Escape answers the second button: Cancel, which keeps the copy.
             {CXLocalizedString("Open"), CXLocalizedString("Cancel"), CXLocalizedString("Delete")}});
        if (answer == 2) {
            // The copy may be the only one of that work: asked again.
            const int sure = IAlert::run(nullptr, {withNames("Delete the auto-saved document \"%@\"?", shown),
                                                   CXLocalizedString("Its changes can not be brought back."),
                                                   {CXLocalizedString("Delete"), CXLocalizedString("Cancel")}});
            if (sure == 0)
                fs::remove(path, error);
            continue;
        }
        if (answer != 0)
            continue;
        // Owned here until adoptAndShow takes it. On failure it is closed and then destroyed as
        // the loop moves on, while the file stays in the folder.
        auto document = std::make_unique<MyDocument>();
        std::string failure;
        // Gets the parsed name, not the displayed one: an untitled copy passes an empty name
        // rather than "Untitled 2.qlzd".
        if (!document->reopenAutosavedCopy(path.string(), copy.name, copy.guid, failure)) {
            document->close();
            IAlert::run(nullptr, {failure.empty() ? CXLocalizedString("The document could not be read.") : failure,
                                  CXLocalizedString("The auto-saved document is kept."),
                                  {}});
            continue;
        }
        adoptAndShow(std::move(document));
    }
}

// Returns the adopted document, or nullptr after an alert that gives the reader's error and the
// template's file name.
MyDocument* IAppDelegate::newDocumentFromTemplate(const std::string& path) {
    auto document = std::make_unique<MyDocument>();
    std::string error;
    if (!document->readTemplate(path, error)) {
        document->close();
        // The alert belongs to the front document's window if there is one. The failed document
        // was never adopted, so it can not serve as the parent.
        IAlert::run(frontDocument() ? frontDocument()->getMainWindowController() : nullptr,
                    {error, fs::path(path).filename().string(), {}});
        return nullptr;
    }
    return adoptAndShow(std::move(document));
}

} // namespace quillo
