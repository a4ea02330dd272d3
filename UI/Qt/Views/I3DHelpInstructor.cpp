/*
 * Turns help keys and clicked links into local pages for a text browser window. The constructor
 * reads the map from key to page once from a property list, and key lookups then use only that
 * map. A key and a local link both pass through pagePath before setURL, so either one loads only
 * an existing file inside the help folder. Clicks reach followLink, which picks the anchor
 * handler, a page here or the external handler.
 */
#include "UI/Qt/Views/I3DHelpInstructor.h"

#include "Core/Foundation/Data/CXPropertyList.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/App/IAppDelegate.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>

#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

// Links files are small; anything larger is not one.
constexpr std::streamoff kMaxLinksBytes = 1 << 20;

} // namespace

I3DHelpInstructor::I3DHelpInstructor()
    : I3DHelpInstructor(CXSettings::getApplicationResourcesPath() + "/Help",
                        CXSettings::getApplicationResourcesPath() + "/HelpInstructorLinks.plist") {}

I3DHelpInstructor::I3DHelpInstructor(const std::string& helpFolder, const std::string& linksFile)
    : m_helpFolder(helpFolder) {
    setObjectName("HelpInstructor");
    setWindowTitle(tr("Help"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // With this off the browser does not navigate by itself and only reports the click, which
    // leaves the choice to followLink.
    setOpenLinks(false);
    resize(320, 480);
    m_anchor = [](const std::string& anchor) { IAppDelegate::showHelpWithAnchor(anchor); };
    m_external = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { callQtHandler("help link", [this, &url] { followLink(url); }); });
    readLinks(linksFile);
}

// A file that is missing, empty, too large or not a dictionary leaves m_links empty, and key
// lookups then change nothing.
void I3DHelpInstructor::readLinks(const std::string& linksFile) {
    std::ifstream in(linksFile, std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxLinksBytes)
        return;
    in.seekg(0);
    std::string bytes(size_t(size), '\0');
    in.read(bytes.data(), size);
    auto* root = static_cast<plist_t>(CXPropertyList::parse(bytes.data(), bytes.size()));
    if (!root)
        return;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(root, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            // The key is allocated for the caller and freed in each round; the value still belongs
            // to the dictionary and goes with plist_free. A null key marks the end.
            plist_dict_next_item(root, iter, &key, &value);
            if (!key)
                break;
            if (value && plist_get_node_type(value) == PLIST_STRING) {
                char* text = nullptr;
                plist_get_string_val(value, &text);
                if (text)
                    m_links[key] = text;
                free(text);
            }
            free(key);
        }
        free(iter);
    }
    plist_free(root);
}

std::string I3DHelpInstructor::pagePath(const std::string& name) const {
    if (name.empty() || m_helpFolder.empty())
        return {};
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(m_helpFolder, error);
    if (error)
        return {};
    // Joining an absolute name replaces the folder, so followLink can pass a full path and it
    // still meets the check below.
    const fs::path page = fs::weakly_canonical(folder / fs::path(name), error);
    if (error || !fs::is_regular_file(page, error))
        return {};
    // A name that climbs out of the folder, or a link that leads out of it, is no help page.
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), page.begin(), page.end());
    // Whole path components are compared: for the folder /a/Help, /a/Help/x.html passes, while
    // /a/Help2/x.html stops at Help and is refused.
    if (end != folder.end())
        return {};
    return page.string();
}

void I3DHelpInstructor::updateContentByHelpID(const std::string& id) {
    if (id == m_lastHelpID)
        return;
    updateContentByHelpKey(id);
    // Remembered even when no page was found, so repeating the id does not look it up again.
    m_lastHelpID = id;
}

void I3DHelpInstructor::updateContentByHelpKey(const std::string& key) {
    if (QThread::currentThread() != thread() || key.empty())
        return;
    const auto found = m_links.find(key);
    if (found == m_links.end())
        return;
    const std::string page = pagePath(found->second);
    if (page.empty())
        return;
    setURL(QUrl::fromLocalFile(QString::fromStdString(page)));
}

void I3DHelpInstructor::setURL(const QUrl& url) { setSource(url); }

void I3DHelpInstructor::showWindow() {
    show();
    raise();
}

void I3DHelpInstructor::followLink(const QUrl& url) {
    // Tested first, so page.html#top goes to the anchor handler as "top" and its page part is not
    // used.
    if (url.hasFragment()) {
        if (m_anchor)
            m_anchor(url.fragment().toStdString());
        return;
    }
    if (url.isLocalFile() || url.isRelative()) {
        // A relative link starts from the page shown now: b.html on /a/Help/a.html becomes
        // /a/Help/b.html. A local link without a valid page is dropped, not handed to the external
        // handler.
        const QUrl resolved = source().resolved(url);
        const std::string page = resolved.isLocalFile() ? pagePath(resolved.toLocalFile().toStdString()) : std::string();
        if (!page.empty())
            setURL(QUrl::fromLocalFile(QString::fromStdString(page)));
        return;
    }
    if (m_external)
        m_external(url);
}

} // namespace quillo
