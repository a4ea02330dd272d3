#pragma once

// What a drag of one shipped library piece onto the plan carries, for benchmarks that furnish a
// home by pasting it: the library's clipboard data of the first piece whose full name holds one of
// the wanted words, the words tried in their order.

#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <initializer_list>
#include <memory>
#include <string>

namespace quillobench {

// The data, and the piece's full name in `name`; null when the window has no library or no piece
// that makes a 3D preview matches.
inline std::unique_ptr<QMimeData> libraryPieceData(quillo::IMainWindow& window,
                                                   std::initializer_list<const char*> wanted, std::string& name) {
    using namespace zelkcore;
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    quillo::ILibraryController* controller = window.getEmbeddedLibraryController();
    auto source = controller ? controller->objectsDataSource() : nullptr;
    if (!library || !source)
        return nullptr;
    for (const char* word : wanted)
        for (const std::string& guid : library->getObjectIds()) {
            const CLibraryOrganizer::ObjectPtr record = library->getObjectById(guid);
            if (!record || record->m_fullNames.empty() || record->m_fullNames.front().find(word) == std::string::npos ||
                !CRootSerializerClients::canMake3DPreview(library->getProductDataForObjectId(guid)))
                continue;
            CLibraryDataSource::DragData drag;
            source->getDragData({CMaterialObjectGuidHelper::createObjectFullNameGuid(record->m_fullNames.front(), guid)},
                                drag);
            if (drag.empty())
                continue;
            auto mime = std::make_unique<QMimeData>();
            for (const auto& [type, list] : drag)
                if (const std::shared_ptr<CXData> payload = CXClipboard::encodeContentVector(list))
                    mime->setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(type)),
                                  QByteArray(static_cast<const char*>(payload->bytes()), qsizetype(payload->length())));
            name = record->m_fullNames.front();
            return mime;
        }
    return nullptr;
}

} // namespace quillobench
