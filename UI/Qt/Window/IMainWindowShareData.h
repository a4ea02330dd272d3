#pragma once

#include <QPointer>

#include <functional>
#include <string>

namespace zelkcore {
class IProgressCallback;
}

namespace quillo {

class IExportToFileSavePanel;
class IExportToServiceWindowController;

// The export state of one document window: the save panel, made once and reused by every later
// export, and the desktop services the results go to. Tests replace the services to see what
// would reach the desktop.
class IMainWindowShareData {
public:
    IMainWindowShareData();
    ~IMainWindowShareData();
    IMainWindowShareData(const IMainWindowShareData&) = delete;
    IMainWindowShareData& operator=(const IMainWindowShareData&) = delete;

    IExportToFileSavePanel* savePanel() const;
    void setSavePanel(IExportToFileSavePanel* panel);
    // The share window, made on first use like the panel.
    IExportToServiceWindowController* shareDialog() const;
    void setShareDialog(IExportToServiceWindowController* dialog);

    // Opens a file with the desktop's default application; false when none took it.
    using FileOpener = std::function<bool(const std::string& path)>;
    // Shows the folder of a path in the file manager.
    using Revealer = std::function<void(const std::string& path)>;
    // Posts a desktop notification.
    using Notifier = std::function<void(const std::string& title, const std::string& body)>;
    void setFileOpener(FileOpener opener) { m_opener = std::move(opener); }
    void setRevealer(Revealer revealer) { m_revealer = std::move(revealer); }
    void setNotifier(Notifier notifier) { m_notifier = std::move(notifier); }
    // Writes the movie in place of the movie writer (tests); empty for the writer.
    using MovieWriter = std::function<bool(const std::string& path, zelkcore::IProgressCallback* progress)>;
    void setMovieWriter(MovieWriter writer) { m_movieWriter = std::move(writer); }
    const MovieWriter& movieWriter() const { return m_movieWriter; }
    bool openFile(const std::string& path) const;
    void reveal(const std::string& path) const;
    void notify(const std::string& title, const std::string& body) const;

    // Copies handed to the mail program are removed when the program quits.
    static void removeAtQuit(const std::string& folder);

private:
    // The panel is a child of the window, which may delete it first.
    QPointer<QObject> m_savePanel;
    QPointer<QObject> m_shareDialog;
    FileOpener m_opener;
    Revealer m_revealer;
    Notifier m_notifier;
    MovieWriter m_movieWriter;
};

} // namespace quillo
