#pragma once

#include <QTextBrowser>

#include <functional>
#include <map>
#include <string>

namespace quillo {

// The floating help window of the views: it shows the help page the current tool's help key
// names ("HelpInstructorLinks.plist" maps keys to page files of the help folder). A link with a
// fragment opens the help book at that anchor; a page of the help folder opens here; anything else
// goes to the default browser.
class I3DHelpInstructor : public QTextBrowser {
public:
    // Over the application's "Help" folder and links.
    I3DHelpInstructor();
    // Over a help folder and a links file of the caller's.
    I3DHelpInstructor(const std::string& helpFolder, const std::string& linksFile);

    // Nothing for the id shown last; otherwise shows its page and remembers it.
    void updateContentByHelpID(const std::string& id);
    // Shows the page of the key; nothing (on another thread, for a key without a page, or for a
    // page missing or outside the help folder).
    void updateContentByHelpKey(const std::string& key);
    void setURL(const QUrl& url);
    // Floats above the document windows and shows.
    void showWindow();

    const std::string& lastHelpID() const { return m_lastHelpID; }
    const std::map<std::string, std::string>& links() const { return m_links; }
    // The page file of the help folder for a name; empty when it is outside the folder or missing.
    std::string pagePath(const std::string& name) const;

    // Where anchors and outside links go; the defaults are the help book and the browser.
    void setAnchorHandler(std::function<void(const std::string& anchor)> handler) { m_anchor = std::move(handler); }
    void setExternalHandler(std::function<void(const QUrl& url)> handler) { m_external = std::move(handler); }
    // The link policy, as a click on a link runs it.
    void followLink(const QUrl& url);

private:
    void readLinks(const std::string& linksFile);

    std::string m_helpFolder;
    std::map<std::string, std::string> m_links;
    std::string m_lastHelpID;
    std::function<void(const std::string&)> m_anchor;
    std::function<void(const QUrl&)> m_external;
};

} // namespace quillo
