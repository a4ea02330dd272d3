/*
 * Offers the movie export's format, size, frame rate and quality, and answers the writer's
 * questions about them. The chosen codec row leads: one with a preset fixes size and rate and
 * disables those controls, others leave them to the user. m_movie360 and m_stereo decide which
 * codec and size tables are in use, so changing them rebuilds the controls from the stored
 * preferences. The getters read the controls at the time of the call, and savePreferences writes
 * them back.
 */
#include "UI/Qt/ImportExport/IMovieExportAccessoryController.h"

#include "Core/Export/CXMovieWriter.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/View3D/CWalkman.h"
#include "UI/Qt/ImportExport/IMovieExportSavePanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSlider>

#include <cmath>

namespace quillo {

using zelkcore::CMovieImageAttributes;
using zelkcore::CWalkman;
using zelkcore::CXUserDefaults;

namespace {

constexpr float kNtscFilm = 23.976f;
// Zero-based positions in the size and rate lists, used when no usable choice is stored.
constexpr int kDefaultSizeRow = 2;
constexpr int kDefaultFPSRow = 3;
const char* const kH264 = CMovieImageAttributes::kCodecH264;
const char* const kHEVC = CMovieImageAttributes::kCodecHEVC;

// Table order is menu order, and a negative tag makes a separator. The tag is what savePreferences
// stores, so renumbering a row would make a stored choice select another format. Tag 1 is left out
// of the menu without an HEVC encoder, and tag 0 is the fallback.
const std::vector<IMovieExportAccessoryController::CodecEntry> kPlainCodecs = {
    {"QuickTime H264", "", "mov", kH264, "", 0, 0, kNtscFilm, 0},
    {"QuickTime HEVC", "", "mov", kHEVC, "", 0, 0, kNtscFilm, 1},
    {"-", "", "", "", "", 0, 0, kNtscFilm, -1},
    {"mp4 SD 480p", "640x480", "mp4", kH264, kH264, 640, 480, kNtscFilm, 10},
    {"mp4 SD 540p", "960x540", "mp4", kH264, kH264, 960, 540, kNtscFilm, 11},
    {"mp4 HD 720p", "1280x720", "mp4", kH264, kH264, 1280, 720, kNtscFilm, 12},
    {"mp4 HD 1080p", "1920x1080", "mp4", kH264, kH264, 1920, 1080, kNtscFilm, 13},
    {"mp4 UHD 2160p", "3840x2160", "mp4", kH264, kH264, 3840, 2160, kNtscFilm, 14},
    {"-", "", "", "", "", 0, 0, kNtscFilm, -1},
    {"m4v iPod-3/iPhone-3/AppleTV", "AppleM4ViPod", "m4v", kH264, "M4V ", 640, 360, kNtscFilm, 20},
    {"m4v iPod-4/iPhone-4/iPad/AppleTV-2", "AppleM4VAppleTV", "m4v", kH264, "M4VH", 1280, 720, kNtscFilm, 21},
    {"m4v SD 480p", "AppleM4V480pSD", "m4v", kH264, "M4V ", 640, 480, kNtscFilm, 22},
    {"m4v HD 720p", "AppleM4V720pHD", "m4v", kH264, "M4VH", 1280, 720, kNtscFilm, 23},
    {"m4v HD 1080p", "AppleM4V1080pHD", "m4v", kH264, "M4VH", 1920, 1080, kNtscFilm, 24},
};

// Tags 0 and 1 name the same codecs as in the plain table, so a stored choice carries over between
// the modes. A stored 13 isn't found here and falls back to 0.
const std::vector<IMovieExportAccessoryController::CodecEntry> kPanoramaCodecs = {
    {"MP4 H264", "", "mp4", kH264, "", 0, 0, kNtscFilm, 0},
    {"MP4 HEVC", "", "mp4", kHEVC, "", 0, 0, kNtscFilm, 1},
};

// A missing value, another type or a non-finite number gives 0. Size, rate and quality are stored
// plus one, so for them 0 means nothing is stored.
int64_t storedInteger(const char* key) {
    const auto value = CXUserDefaults::shared().value(key);
    if (!value)
        return 0;
    if (const auto* integer = std::get_if<int64_t>(&*value))
        return *integer;
    if (const auto* real = std::get_if<double>(&*value))
        return std::isfinite(*real) ? int64_t(*real) : 0;
    return 0;
}

} // namespace

IMovieExportAccessoryController::IMovieExportAccessoryController(IMovieExportSavePanel* savePanel, QWidget* parent)
    : QWidget(parent), m_savePanel(savePanel) {
    m_tracksPopup = new QComboBox(this);
    m_codecTypeCombo = new QComboBox(this);
    m_resolutionCombo = new QComboBox(this);
    m_fpsCombo = new QComboBox(this);
    m_codecQualitySlider = new QSlider(Qt::Horizontal, this);
    auto* layout = new QFormLayout(this);
    layout->addRow(QString::fromStdString(CXLocalizedString("Movie:")), m_tracksPopup);
    layout->addRow(QString::fromStdString(CXLocalizedString("Format:")), m_codecTypeCombo);
    layout->addRow(QString::fromStdString(CXLocalizedString("Size:")), m_resolutionCombo);
    layout->addRow(QString::fromStdString(CXLocalizedString("Frames per second:")), m_fpsCombo);
    layout->addRow(QString::fromStdString(CXLocalizedString("Quality:")), m_codecQualitySlider);
    // activated fires on a user's choice only, not on setCurrentIndex; code that changes the
    // format itself has to call onCodecSelected.
    connect(m_codecTypeCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int) { onCodecSelected(); });
    connect(m_resolutionCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { onResolutionSelected(); });
    connect(m_tracksPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { movieSelectionChanged(); });
    rebuildControls();
    savePreferences();
}

const std::vector<IMovieExportAccessoryController::CodecEntry>& IMovieExportAccessoryController::codecTypes() const {
    return m_movie360 || m_stereo ? kPanoramaCodecs : kPlainCodecs;
}

const IMovieExportAccessoryController::CodecEntry* IMovieExportAccessoryController::codecTypeWithTag(int tag) const {
    for (const CodecEntry& entry : codecTypes())
        if (entry.m_tag == tag)
            return &entry;
    return nullptr;
}

const std::vector<zelkcore::CVideoResolutionVariant>& IMovieExportAccessoryController::resolutionVariants() const {
    if (m_movie360)
        return m_stereo ? CWalkman::video_resolutionVariants_stereo_pano : CWalkman::video_resolutionVariants_pano;
    return m_stereo ? CWalkman::video_resolutionVariants_stereo_leftright : CWalkman::video_resolutionVariants;
}

// The flags are set before the rebuild because it picks its tables by them. Choices not yet saved
// are replaced by the stored ones.
void IMovieExportAccessoryController::setMovie360(bool movie360, bool stereo) {
    m_movie360 = movie360;
    m_stereo = stereo;
    rebuildControls();
}

// The codec menu must be built first, since the size and rate steps ask selectedCodec. m_building
// turns onCodecSelected off until the controls are filled; the call at the end then applies the
// codec once.
void IMovieExportAccessoryController::rebuildControls() {
    m_building = true;
    buildCodecControl();
    buildSizeControl();
    buildFPSControl();
    buildQualitySlider();
    m_building = false;
    onCodecSelected();
}

void IMovieExportAccessoryController::buildCodecControl() {
    m_codecTypeCombo->clear();
    const bool hevc = zelkcore::CXMovieWriter::isCodecAvailable(zelkcore::CXMovieWriter::ECodec::kHEVC);
    for (const CodecEntry& entry : codecTypes()) {
        if (entry.m_tag < 0) {
            m_codecTypeCombo->insertSeparator(m_codecTypeCombo->count());
            continue;
        }
        if (entry.m_tag == 1 && !hevc)
            continue;
        m_codecTypeCombo->addItem(QString::fromUtf8(entry.m_title), entry.m_tag);
    }
    const int stored = m_codecTypeCombo->findData(int(storedInteger(kCodecKey)));
    m_codecTypeCombo->setCurrentIndex(stored >= 0 ? stored : m_codecTypeCombo->findData(0));
}

// One item is added per row, so the menu index is also the index into resolutionVariants, which
// selectedSizeRow and the getters rely on.
void IMovieExportAccessoryController::buildSizeControl() {
    m_resolutionCombo->clear();
    const auto& rows = resolutionVariants();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        QString title = QString("%1x%2").arg(row.m_width).arg(row.m_height);
        if (row.m_name && *row.m_name)
            title += " " + QString::fromStdString(CXLocalizedString(row.m_name));
        m_resolutionCombo->addItem(title, int(i));
    }
    selectSizeForCodec();
    m_sizeHasChanged = true;
}

// A codec with a size selects the row that matches it exactly. Without such a row the stored
// choice counts: a stored 3 selects row 2, and nothing stored gives -1 and so the default row, or
// the last row of a shorter list.
void IMovieExportAccessoryController::selectSizeForCodec() {
    const auto& rows = resolutionVariants();
    if (const CodecEntry* codec = selectedCodec(); codec && codec->m_width > 0)
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].m_width == codec->m_width && rows[i].m_height == codec->m_height) {
                m_resolutionCombo->setCurrentIndex(int(i));
                return;
            }
    const int64_t stored = storedInteger(kSizeKey) - 1;
    m_resolutionCombo->setCurrentIndex(stored >= 0 && stored < int64_t(rows.size()) ? int(stored)
                                                                                   : std::min<int>(kDefaultSizeRow, int(rows.size()) - 1));
}

void IMovieExportAccessoryController::buildFPSControl() {
    m_fpsCombo->clear();
    for (int rate : CWalkman::video_fpsVariants)
        m_fpsCombo->addItem(QString::number(rate), rate);
    selectFPSForCodec();
}

// For a codec with a preset, 23.976 is floored and the item for 23 is looked up; if the list has
// none, the stored rate is used as for other codecs.
void IMovieExportAccessoryController::selectFPSForCodec() {
    if (const CodecEntry* codec = selectedCodec(); codec && codec->m_preset[0]) {
        const int item = m_fpsCombo->findData(int(std::floor(codec->m_fps)));
        if (item >= 0) {
            m_fpsCombo->setCurrentIndex(item);
            return;
        }
    }
    const int64_t stored = storedInteger(kFPSKey) - 1;
    m_fpsCombo->setCurrentIndex(stored >= 0 && stored < m_fpsCombo->count() ? int(stored) : kDefaultFPSRow);
}

void IMovieExportAccessoryController::buildQualitySlider() {
    m_codecQualitySlider->setRange(0, 2);
    const int64_t stored = storedInteger(kQualityKey) - 1;
    // Stored values 1 to 3 become 0 to 2; anything else, including nothing stored, puts the slider
    // in the middle.
    m_codecQualitySlider->setValue(stored < 0 || stored > 2 ? 1 : int(stored));
}

// Returns false and keeps the current format when the menu lacks the tag, as with 1 when HEVC
// isn't available.
bool IMovieExportAccessoryController::selectCodecTag(int tag) {
    const int item = m_codecTypeCombo->findData(tag);
    if (item < 0)
        return false;
    m_codecTypeCombo->setCurrentIndex(item);
    onCodecSelected();
    return true;
}

const IMovieExportAccessoryController::CodecEntry* IMovieExportAccessoryController::selectedCodec() const {
    const QVariant tag = m_codecTypeCombo->currentData();
    return tag.isValid() ? codecTypeWithTag(tag.toInt()) : nullptr;
}

// Gives the default row when nothing is selected, because the getters use the result as an index
// without a further test.
int IMovieExportAccessoryController::selectedSizeRow() const {
    const int row = m_resolutionCombo->currentIndex();
    return row >= 0 && row < resolutionVariantsCount() ? row : std::min(kDefaultSizeRow, resolutionVariantsCount() - 1);
}

// Applies the chosen format to the save panel and the other controls. For "mp4 HD 1080p" it allows
// mp4, selects the 1920x1080 row if there is one and disables size, rate and quality. A codec of
// width 0 leaves the size row where it was.
void IMovieExportAccessoryController::onCodecSelected() {
    if (m_building)
        return;
    const CodecEntry* codec = selectedCodec();
    if (m_savePanel)
        m_savePanel->setAllowedFileTypes({getFileType()});
    if (codec && codec->m_width > 0)
        selectSizeForCodec();
    const bool free = !codec || !codec->m_preset[0];
    m_resolutionCombo->setEnabled(free);
    m_fpsCombo->setEnabled(free);
    m_codecQualitySlider->setEnabled(free);
    selectFPSForCodec();
    m_sizeHasChanged = true;
}

void IMovieExportAccessoryController::onResolutionSelected() { m_sizeHasChanged = true; }

void IMovieExportAccessoryController::movieSelectionChanged() { m_movieHasChanged = true; }

// With a preset the size comes from the codec row, not the menu, since the menu may hold no
// matching row.
int IMovieExportAccessoryController::getWidth() const {
    if (const CodecEntry* codec = selectedCodec(); codec && codec->m_preset[0])
        return codec->m_width;
    return resolutionVariants()[size_t(selectedSizeRow())].m_width;
}

int IMovieExportAccessoryController::getHeight() const {
    if (const CodecEntry* codec = selectedCodec(); codec && codec->m_preset[0])
        return codec->m_height;
    return resolutionVariants()[size_t(selectedSizeRow())].m_height;
}

int IMovieExportAccessoryController::getBaseHeight() const {
    if (const CodecEntry* codec = selectedCodec(); codec && codec->m_preset[0])
        return codec->m_height;
    const auto& row = resolutionVariants()[size_t(selectedSizeRow())];
    // A row without a base height of its own uses its full height.
    return row.m_baseHeight > 0 ? row.m_baseHeight : row.m_height;
}

// A preset gives the exact 23.976, though the menu can only show a whole number. The fallback
// index means the rate list needs at least four entries.
float IMovieExportAccessoryController::getFPS() const {
    if (const CodecEntry* codec = selectedCodec(); codec && codec->m_preset[0])
        return kNtscFilm;
    const int row = m_fpsCombo->currentIndex();
    const auto& rates = CWalkman::video_fpsVariants;
    return float(rates[size_t(row >= 0 && row < int(rates.size()) ? row : kDefaultFPSRow)]);
}

zelkcore::CMovieImageAttributes IMovieExportAccessoryController::getAddImageAttributes() const {
    const CodecEntry* codec = selectedCodec();
    // Both codec tables must keep a row with tag 0, because the result is used without a null
    // test.
    if (!codec)
        codec = codecTypeWithTag(0);
    const int quality = m_codecQualitySlider->value();
    return {codec->m_codec, quality >= 0 && quality <= 2 ? quality : 1};
}

// std::nullopt means the codec row has neither a preset nor a second code to pass on.
std::optional<zelkcore::CMovieFileAttributes> IMovieExportAccessoryController::getWriteToFileAttributes() const {
    const CodecEntry* codec = selectedCodec();
    if (!codec)
        return std::nullopt;
    if (codec->m_preset[0])
        return zelkcore::CMovieFileAttributes{codec->m_preset, codec->m_secondCode};
    if (codec->m_secondCode[0])
        return zelkcore::CMovieFileAttributes{"", codec->m_secondCode};
    return std::nullopt;
}

std::string IMovieExportAccessoryController::getFileType() const {
    if (const CodecEntry* codec = selectedCodec())
        return codec->m_extension;
    return m_movie360 || m_stereo ? "mp4" : "mov";
}

// Positions are stored plus one, row 2 as 3, so that 0 stays free for nothing stored; an empty
// selection, index -1, is thus written as 0. The codec is stored by its tag instead, because its
// menu position shifts when HEVC is left out.
void IMovieExportAccessoryController::savePreferences() const {
    CXUserDefaults& defaults = CXUserDefaults::shared();
    CXUserDefaults::Batch batch(defaults);
    defaults.setValue(kSizeKey, int64_t(m_resolutionCombo->currentIndex() + 1));
    defaults.setValue(kFPSKey, int64_t(m_fpsCombo->currentIndex() + 1));
    if (const CodecEntry* codec = selectedCodec())
        defaults.setValue(kCodecKey, int64_t(codec->m_tag));
    defaults.setValue(kQualityKey, int64_t(m_codecQualitySlider->value() + 1));
}

} // namespace quillo
