#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Core/Export/CMovieAttributes.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CObjPointer.h"
#include "UI/Qt/ImportExport/IImageEncoderOptions.h"

#include <optional>
#include <string>

namespace quillo {

// What the export save panel hands to the window when it ends: the user's answer, the kind, the
// chosen path and the options of that kind. The chosen camera and track are held, so neither can
// go from under the export.
struct IExportRequest {
    // 1 when the user confirmed; anything else exports nothing.
    int result = 0;
    int kind = 0;
    std::string path;

    // Plan and elevation: "pdf", "tif", "jpg", "png" or "bmp".
    std::string fileType2D;
    // 3D view: the window's image file types (`IMainWindow::ImageFileType`).
    int imageType = 4;
    // Pixels; 0 takes the view's size.
    int width = 0;
    int height = 0;
    // The format's encoder options (JPEG compression factor, TIFF compression method).
    IImageEncoderOptions encoder;
    zelkcore::CObjPointer<zelkcore::CCamera> camera;

    // Movies.
    zelkcore::CObjPointer<zelkcore::CMovieTrack> movie;
    int movieWidth = 0;
    int movieHeight = 0;
    int baseHeight = 0;
    double fps = 30;
    zelkcore::CMovieImageAttributes addImageAttributes;
    std::optional<zelkcore::CMovieFileAttributes> writeToFileAttributes;
    // Whether the options named a movie at all (a panel with no track chosen exports nothing).
    bool movieChosen = false;

    // 3D models.
    zelkcore::EExportFormatType format = zelkcore::FORMAT_OBJ;
    zelkcore::CBaseExporter::ExportSource source = zelkcore::CBaseExporter::SOURCE_PROJECT;
    zelkcore::CBaseExporter::Options options = 0;
    // COLLADA's up axis, 0 to 2.
    unsigned upAxis = 1;
    // The FBX file version's identifier; empty for the writer's default.
    std::string fbxVersion;
    // The RenderMan scene's picture and what it shows.
    unsigned ribWidth = 512;
    unsigned ribHeight = 480;
    int ribQuality = 1;
    bool ribTerrain = true;
    bool ribBackground = true;
};

} // namespace quillo
