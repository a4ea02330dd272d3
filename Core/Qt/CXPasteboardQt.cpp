#include "Core/Qt/CXPasteboardQt.h"

#include "Core/Foundation/Data/CXData.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <string_view>

namespace zelkcore {

namespace {

struct TypeAndMime {
    std::string_view type;
    std::string_view mime;
};

constexpr std::array<TypeAndMime, 16> kMimeTypes = {{
    {"public.utf8-plain-text", "text/plain"},
    {"public.rtf", "text/rtf"},
    {"com.adobe.pdf", "application/pdf"},
    {"public.file-url", "text/uri-list"},
    {"public.png", "image/png"},
    {"public.jpeg", "image/jpeg"},
    {"public.tiff", "image/tiff"},
    {"com.compuserve.gif", "image/gif"},
    {"com.microsoft.bmp", "image/bmp"},
    {"com.microsoft.ico", "image/vnd.microsoft.icon"},
    {"com.truevision.tga-image", "image/x-tga"},
    {"org.webmproject.webp", "image/webp"},
    {"public.jpeg-2000", "image/jp2"},
    {"com.ilm.openexr-image", "image/x-exr"},
    {"public.radiance", "image/vnd.radiance"},
    {"com.adobe.photoshop-image", "image/vnd.adobe.photoshop"},
}};

constexpr std::string_view kOwnTypePrefix = "application/x-";
constexpr std::string_view kPlainText = "public.utf8-plain-text";
constexpr std::string_view kPng = "public.png";

QClipboard* systemClipboard() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

// Counts the system clipboard's changes, by this program or another, so that what it offers is
// asked once for each content: a program that holds the clipboard and hangs answers no request, and
// each request waits the display's whole clipboard timeout, at every validation of the Paste items.
int clipboardGeneration(QClipboard* clipboard) {
    static int generation = 0;
    // The clipboard goes with the application object; a new one is watched anew.
    static QPointer<QClipboard> watched;
    if (clipboard && watched != clipboard) {
        watched = clipboard;
        ++generation;
        QObject::connect(clipboard, &QClipboard::changed, clipboard, [](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                ++generation;
        });
    }
    return generation;
}

QString qtString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::shared_ptr<CXData> dataOf(const QByteArray& bytes) {
    return CXData::dataWithBytes(bytes.constData(), size_t(bytes.size()));
}

} // namespace

std::string CXPasteboardQt::mimeTypeOf(const std::string& type) {
    for (const TypeAndMime& entry : kMimeTypes)
        if (entry.type == type)
            return std::string(entry.mime);
    return std::string(kOwnTypePrefix) + type;
}

std::string CXPasteboardQt::typeOfMimeType(const std::string& mimeType) {
    // "text/plain;charset=utf-8" and the like are the plain text too.
    const std::string bare = mimeType.substr(0, mimeType.find(';'));
    for (const TypeAndMime& entry : kMimeTypes)
        if (entry.mime == bare)
            return std::string(entry.type);
    if (bare == "application/rtf")
        return "public.rtf";
    // Only the type names written as "application/x-" and a dotted name are ours.
    if (bare.rfind(kOwnTypePrefix, 0) == 0 && bare.find('.') != std::string::npos)
        return bare.substr(kOwnTypePrefix.size());
    return std::string();
}

void CXPasteboardQt::clearContents() {
    m_written.clear();
    m_typesKnown = false;
    if (QClipboard* clipboard = systemClipboard())
        clipboard->clear();
}

bool CXPasteboardQt::setData(const std::string& type, const std::shared_ptr<CXData>& data) {
    QClipboard* clipboard = systemClipboard();
    if (!clipboard || !data || type.empty())
        return false;
    // Another program took the clipboard since: what was written before is gone with it.
    if (!clipboard->ownsClipboard())
        m_written.clear();
    const std::string bytes(static_cast<const char*>(data->bytes()), data->length());
    auto existing = std::find_if(m_written.begin(), m_written.end(), [&](const auto& entry) { return entry.first == type; });
    if (existing != m_written.end())
        existing->second = bytes;
    else
        m_written.emplace_back(type, bytes);

    // The clipboard takes a whole new content each time.
    auto* mime = new QMimeData;
    for (const auto& [entryType, entryBytes] : m_written) {
        if (entryType == kPlainText)
            mime->setText(qtString(entryBytes));
        else
            mime->setData(qtString(mimeTypeOf(entryType)),
                          QByteArray(entryBytes.data(), qsizetype(entryBytes.size())));
    }
    clipboard->setMimeData(mime);
    m_typesKnown = false;
    return true;
}

std::vector<std::string> CXPasteboardQt::types() const {
    QClipboard* clipboard = systemClipboard();
    if (!clipboard)
        return std::vector<std::string>();
    // Losing the clipboard to another program is known here before its change is told.
    const int generation = clipboardGeneration(clipboard);
    const bool owned = clipboard->ownsClipboard();
    if (m_typesKnown && m_typesGeneration == generation && m_typesOwned == owned)
        return m_types;
    const QMimeData* mime = clipboard->mimeData();
    m_types = mime ? typesOfMimeData(*mime) : std::vector<std::string>();
    m_typesKnown = true;
    m_typesGeneration = generation;
    m_typesOwned = owned;
    return m_types;
}

std::vector<std::string> CXPasteboardQt::typesOfMimeData(const QMimeData& mime) {
    std::vector<std::string> result;
    const auto add = [&](const std::string& type) {
        if (!type.empty() && std::find(result.begin(), result.end(), type) == result.end())
            result.push_back(type);
    };
    // Without formats there is nothing more to ask: a clipboard owner that does not answer gives
    // none, and each further question would wait for it again.
    const QStringList formats = mime.formats();
    if (formats.isEmpty())
        return result;
    for (const QString& format : formats)
        add(typeOfMimeType(format.toStdString()));
    if (mime.hasText())
        add(std::string(kPlainText));
    if (mime.hasUrls())
        add("public.file-url");
    // An image object without encoded data of a format we know is offered as PNG.
    if (mime.hasImage())
        add(std::string(kPng));
    return result;
}

size_t CXPasteboardQt::itemCount() const {
    const QClipboard* clipboard = systemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && !mime->formats().isEmpty() ? 1 : 0;
}

std::shared_ptr<CXData> CXPasteboardQt::dataForType(size_t index, const std::string& type) const {
    const QClipboard* clipboard = systemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (index != 0 || !mime)
        return nullptr;
    return dataOfMimeData(*mime, type);
}

std::shared_ptr<CXData> CXPasteboardQt::dataOfMimeData(const QMimeData& mime, const std::string& type) {
    if (type == kPlainText) {
        if (!mime.hasText())
            return nullptr;
        return dataOf(mime.text().toUtf8());
    }
    const QString format = qtString(mimeTypeOf(type));
    if (mime.hasFormat(format))
        return dataOf(mime.data(format));
    if (type == "public.rtf" && mime.hasFormat(QStringLiteral("application/rtf")))
        return dataOf(mime.data(QStringLiteral("application/rtf")));
    if (type == "public.file-url" && mime.hasUrls()) {
        QByteArray list;
        for (const QUrl& url : mime.urls())
            list += url.toEncoded() + "\r\n";
        return dataOf(list);
    }
    if (type == kPng && mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return nullptr;
        return dataOf(png);
    }
    return nullptr;
}

} // namespace zelkcore
