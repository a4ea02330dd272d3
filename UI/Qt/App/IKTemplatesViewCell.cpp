/*
 * Gives a gallery cell its name, its description and its preview picture. Name and description are
 * worked out directly when asked for, while the preview is read on a shared one-thread pool and
 * handed back through an event queued to the application object. The worker gets only a copy of
 * the path and a weak handle, so it never touches the cell itself. Drawing code can ask for the
 * picture repeatedly: it gets a null image until the load has been delivered and the notification
 * posted.
 */
#include "UI/Qt/App/IKTemplatesViewCell.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "UI/Qt/Library/IATemplateView.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QUuid>

#include <filesystem>

namespace quillo {

using zelkcore::CObjPointer;
using zelkcore::CRootSerializer;

namespace {

// Created on first request and null again after release. No lock guards it, so request and release
// belong on one thread.
QThreadPool* g_pool = nullptr;

} // namespace

IKTemplatesViewCell::IKTemplatesViewCell(std::string path, int kind)
    : m_path(std::move(path)), m_templateType(kind),
      m_uid(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()),
      m_self(std::make_shared<IKTemplatesViewCell*>(this)) {}

// Only the last extension goes, and only the first underscore counts: a content file with the stem
// "02_Small_House" gives "Small_House", while the same file as a custom or recent document keeps
// its whole stem.
std::string IKTemplatesViewCell::templateName(const std::string& path, int kind) {
    if (path.empty())
        return {};
    std::string name = std::filesystem::path(path).stem().string();
    if (kind == Content) {
        const size_t underscore = name.find('_');
        if (underscore != std::string::npos && underscore + 1 < name.size())
            name.erase(0, underscore + 1);
    }
    return name;
}

std::string IKTemplatesViewCell::getTemplateName() const { return templateName(m_path, m_templateType); }

// An empty optional means the document could not be opened; an empty string means there is no path
// or no description stored. The caller caches the second case but not the first.
std::optional<std::string> IKTemplatesViewCell::readStoredDescription(const std::string& path) {
    if (path.empty())
        return std::string();
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    if (!reader)
        return std::nullopt;
    std::string value;
    // A group is ended only if it was begun, inner before outer. If either is absent, the value
    // stays empty.
    if (reader->beginGroup(zelkcore::key_Project, 0)) {
        if (reader->beginGroup(zelkcore::key_projectSetup, 0)) {
            reader->loadValue(zelkcore::key_projectDescription, value);
            reader->endGroup(zelkcore::key_projectSetup);
        }
        reader->endGroup(zelkcore::key_Project);
    }
    return value;
}

std::string IKTemplatesViewCell::getDescription() {
    if (m_description)
        return *m_description;
    const std::optional<std::string> stored = readStoredDescription(m_path);
    if (!stored)
        return {};
    const std::string key = "TemplateDescription_" + *stored;
    m_description = stored->empty() ? std::string() : CXLocalizedString(key.c_str(), stored->c_str());
    return *m_description;
}

// Runs on the pool's thread, which is why it is static and works from the path alone.
std::optional<QImage> IKTemplatesViewCell::loadPreview(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    CObjPointer<CRootSerializer> reader =
        CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader | CRootSerializer::SM_ContainerOnly);
    if (!reader)
        return std::nullopt;
    const std::shared_ptr<zelkcore::CXData> thumbnail = reader->readDocumentThumbnail(path);
    QImage image;
    if (thumbnail && thumbnail->length() > 0)
        image.loadFromData(reinterpret_cast<const uchar*>(thumbnail->bytes()), int(thumbnail->length()));
    // Covers both a missing thumbnail and bytes that do not decode as a picture.
    if (image.isNull()) {
        // Drawn once: every document without a picture shares it.
        static const QImage empty = IATemplateView::emptyTemplatePicture(kPreviewSize);
        return empty;
    }
    if (image.size() == QSize(kPreviewSize, kPreviewSize))
        return image;
    // The aspect ratio is given up to fill the square: a 1024 × 512 thumbnail is squeezed to 512 ×
    // 512.
    return image.scaled(kPreviewSize, kPreviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage IKTemplatesViewCell::imageRepresentation() {
    if (!m_loaded && !m_dispatchedToLoad) {
        // Set before queuing and never cleared, so repeated calls while the load is pending queue
        // nothing more.
        m_dispatchedToLoad = true;
        std::weak_ptr<IKTemplatesViewCell*> self = m_self;
        const std::string path = m_path;
        QObject* receiver = QCoreApplication::instance();
        previewLoadPool()->start([self, path, receiver] {
            std::optional<QImage> preview = loadPreview(path);
            if (!receiver)
                return;
            QMetaObject::invokeMethod(
                receiver,
                [self, preview = std::move(preview)] {
                    // The lock holds the small pointer object, not the cell. The check is sound
                    // because cells are used and destroyed on the thread that runs this event.
                    if (auto cell = self.lock())
                        (*cell)->fillIcon(preview);
                },
                Qt::QueuedConnection);
        });
    }
    return m_image;
}

void IKTemplatesViewCell::fillIcon(const std::optional<QImage>& preview) {
    // A file that could not be opened keeps no picture; one without a thumbnail has the empty one.
    m_image = preview ? *preview : QImage();
    // Also set when the file could not be opened, so a failed load is not repeated. It precedes
    // the notification so that observers already find the cell loaded.
    m_loaded = true;
    zelkcore::CXEventCenter::postNotification(kPreviewLoaded, this, {{"uid", m_uid}});
}

QThreadPool* IKTemplatesViewCell::previewLoadPool() {
    if (!g_pool) {
        g_pool = new QThreadPool;
        // With one thread, previews are read one after another and opening a large gallery does
        // not start many document reads at once.
        g_pool->setMaxThreadCount(1);
        g_pool->setObjectName("quillo.projGallery.previewLoad");
    }
    return g_pool;
}

void IKTemplatesViewCell::releasePreviewLoadPool() {
    if (!g_pool)
        return;
    // Blocks until queued loads have finished as well as the running one. Results they have posted
    // may still arrive later, and the weak handle then decides whether a cell is there to take
    // them.
    g_pool->waitForDone();
    delete g_pool;
    g_pool = nullptr;
}

} // namespace quillo
