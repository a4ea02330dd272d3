#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QThreadPool;

namespace quillo {

// One thumbnail of the project gallery: a template of the content, a custom template or a recent
// document. It loads its preview in the background once it is first asked for and tells the
// gallery through "Template Document Preview Loaded" (posted on the main thread).
class IKTemplatesViewCell {
public:
    enum Kind { Content = 0, Custom = 1, Recent = 2 };
    static constexpr const char* kPreviewLoaded = "Template Document Preview Loaded";
    // The preview's edge in pixels.
    static constexpr int kPreviewSize = 512;

    IKTemplatesViewCell(std::string path, int kind);

    const std::string& path() const { return m_path; }
    int templateType() const { return m_templateType; }
    const std::string& imageUID() const { return m_uid; }

    // The name shown under the thumbnail: the file name without its extension; a content template
    // loses everything up to its first "_" when something follows it ("01_Cottage" shows
    // "Cottage", "Cottage_" stays).
    std::string getTemplateName() const;
    static std::string templateName(const std::string& path, int kind);
    // The stored description, through the string table's "TemplateDescription_" entry; empty when
    // the file cannot be read (then asked again next time).
    std::string getDescription();
    static std::optional<std::string> readStoredDescription(const std::string& path);

    // The preview when loaded, else a null image; the first call queues its loading.
    QImage imageRepresentation();
    bool isPreviewLoaded() const { return m_loaded; }
    // The preview as the loader makes it: the document's thumbnail scaled to 512 × 512, or the
    // empty-document picture for a file without one; nothing for a file that cannot be opened.
    static std::optional<QImage> loadPreview(const std::string& path);
    // Installs a loaded preview (main thread) and posts the notification with the cell as sender.
    void fillIcon(const std::optional<QImage>& preview);

    // The one-thread pool every gallery cell loads on; released with the gallery.
    static QThreadPool* previewLoadPool();
    static void releasePreviewLoadPool();

private:
    std::string m_path;
    int m_templateType;
    std::string m_uid;
    QImage m_image;
    std::optional<std::string> m_description;
    bool m_dispatchedToLoad = false;
    bool m_loaded = false;
    // Alive while the cell is: a load finishing after the cell went delivers nothing.
    std::shared_ptr<IKTemplatesViewCell*> m_self;
};

} // namespace quillo
