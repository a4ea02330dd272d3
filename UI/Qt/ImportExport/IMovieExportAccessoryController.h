#pragma once

#include "Core/Export/CMovieAttributes.h"
#include "Core/View3D/CVideoResolutionVariant.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QSlider;

namespace quillo {

class IMovieExportSavePanel;

// The movie options of the export save panel: codec or device preset, frame size, frame rate and
// coding quality. It answers the movie export with sizes, rate and the two attribute sets of the
// movie writer, and remembers the choices in the user defaults.
class IMovieExportAccessoryController : public QWidget {
public:
    // One codec row; a tag of -1 is a separator.
    struct CodecEntry {
        const char* m_title;
        const char* m_preset; // a device preset of the movie writer, or empty
        const char* m_extension;
        const char* m_codec;
        const char* m_secondCode; // empty for none
        int m_width;              // 0 when the row fixes no size
        int m_height;
        float m_fps;
        int m_tag;
    };

    static constexpr const char* kSizeKey = "APLastMovieExportSizeIdx+1";
    static constexpr const char* kFPSKey = "APLastMovieExportFPSIdx+1";
    static constexpr const char* kCodecKey = "APLastMovieExportCodecTypeTag";
    static constexpr const char* kQualityKey = "APLastMovieExportCodecQualityIdx+1";

    explicit IMovieExportAccessoryController(IMovieExportSavePanel* savePanel, QWidget* parent = nullptr);
    void setSavePanel(IMovieExportSavePanel* savePanel) { m_savePanel = savePanel; }

    void setMovie360(bool movie360, bool stereo);
    bool isMovie360() const { return m_movie360; }
    bool isStereo() const { return m_stereo; }

    int getWidth() const;
    int getHeight() const;
    int getBaseHeight() const;
    float getFPS() const;
    zelkcore::CMovieImageAttributes getAddImageAttributes() const;
    std::optional<zelkcore::CMovieFileAttributes> getWriteToFileAttributes() const;
    std::string getFileType() const;
    QComboBox* getTracksPopup() const { return m_tracksPopup; }
    void savePreferences() const;

    void onCodecSelected();
    void onResolutionSelected();
    void movieSelectionChanged();
    bool sizeHasChanged() const { return m_sizeHasChanged; }
    bool movieHasChanged() const { return m_movieHasChanged; }
    void clearChangeFlags() { m_sizeHasChanged = m_movieHasChanged = false; }

    const std::vector<CodecEntry>& codecTypes() const;
    int codecTypesCount() const { return int(codecTypes().size()); }
    const CodecEntry* codecTypeWithTag(int tag) const;
    const std::vector<zelkcore::CVideoResolutionVariant>& resolutionVariants() const;
    int resolutionVariantsCount() const { return int(resolutionVariants().size()); }

    QComboBox* codecControl() const { return m_codecTypeCombo; }
    QComboBox* sizeControl() const { return m_resolutionCombo; }
    QComboBox* fpsControl() const { return m_fpsCombo; }
    QSlider* qualityControl() const { return m_codecQualitySlider; }
    // Chooses the codec row of that tag as a click would; false when no item has it.
    bool selectCodecTag(int tag);

private:
    void rebuildControls();
    void buildCodecControl();
    void buildSizeControl();
    void buildFPSControl();
    void buildQualitySlider();
    void selectSizeForCodec();
    void selectFPSForCodec();
    const CodecEntry* selectedCodec() const;
    int selectedSizeRow() const;

    IMovieExportSavePanel* m_savePanel = nullptr;
    QComboBox* m_tracksPopup = nullptr;
    QComboBox* m_resolutionCombo = nullptr;
    QComboBox* m_fpsCombo = nullptr;
    QComboBox* m_codecTypeCombo = nullptr;
    QSlider* m_codecQualitySlider = nullptr;
    bool m_movie360 = false;
    bool m_stereo = false;
    bool m_sizeHasChanged = false;
    bool m_movieHasChanged = false;
    bool m_building = false;
};

} // namespace quillo
