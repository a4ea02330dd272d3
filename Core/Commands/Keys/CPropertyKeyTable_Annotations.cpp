/*
 * Supplies the property rows for dimensions, images, sprites, movie tracks, cameras and light
 * owners as one constant array of data and function pointers. The accessors cast or dereference
 * the product without testing its class again, so a row's `applies` must have accepted the product
 * first. Values wider than a number travel as bytes: fixed records through `putValue` and
 * `takeValue`, lights as a zipped document, tracks in their own raw memory form. The accessors
 * keep no state between calls; what they work on arrives in `CPropertyAccess`, and a write changes
 * the product directly or runs a command.
 */
#include "Core/Commands/Keys/CPropertyKeyTable.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Keys/PropertyKeyRowHelpers.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CLightOwner.h"

#include <cmath>

namespace zelkcore {

using namespace propertykeys;

namespace {

// The projection record of keys 169 and 170.
struct ProjectionRecord {
    int32_t type;
    float fieldOfView;
    float nearClip;
    float height;
};
// Rows 169 and 170 declare a size of 16 as a literal, so a field added here has to change those
// rows as well.
static_assert(sizeof(ProjectionRecord) == 16);

// The limits record of key 184: both limit points and the distance to the dimension line.
struct LimitsRecord {
    float first[3];
    float second[3];
    float distance;
};
// Seven floats of 4 bytes make the 28 that row 184 declares; the assertion also rules out padding
// between the arrays and the distance.
static_assert(sizeof(LimitsRecord) == 28);

// Images are matched by their exact class id, sprites by kind. Row 103 relies on this: a product
// that passes and is not a sprite has the id of an image, which is what its cast to `CImage`
// needs.
bool isImageOrSprite(const CProduct* p) {
    return p->getClassId() == ECI_Image || p->isKindOf(ECI_Sprite);
}
bool isExactImage(const CProduct* p) {
    return p->getClassId() == ECI_Image;
}
bool isSprite(const CProduct* p) {
    return p->isKindOf(ECI_Sprite);
}
bool isMovieTrack(const CProduct* p) {
    return p->isKindOf(ECI_MovieTrack);
}
bool isCameraOrTrack(const CProduct* p) {
    return p->isKindOf(ECI_Camera) || p->isKindOf(ECI_MovieTrack);
}
bool isDimension(const CProduct* p) {
    return p->isKindOf(ECI_Measurement);
}
// The dimension test has to come first, because the cast to `CMeasurement` is valid only once it
// has passed.
bool hasLimits(const CProduct* p) {
    return isDimension(p) && !static_cast<const CMeasurement*>(p)->getMeasurementLimits().empty();
}
// The light accessors use the result of `asLightOwner()` without a null check, so this test is
// what keeps them from dereferencing null.
bool isLightOwner(const CProduct* p) {
    return p->asLightOwner() != nullptr;
}

// The owner when it has the light the key's index names.
const CLightOwner* hasLightAt(const CPropertyAccess& a) {
    const CLightOwner* lights = a.product->asLightOwner();
    // With two lights the indexes 0 and 1 pass, while 2 gives null and the reading row answers
    // false. An owner without lights gives null for every index.
    return a.index() < lights->getLightsCount() ? lights : nullptr;
}

// All lights of the owner as a document of their own. An owner without lights still writes its
// empty list, so that the document read back takes the lights away again.
bool readLights(const CPropertyAccess& a, std::vector<char>& out) {
    CLightOwner* lights = a.product->asLightOwner();
    const CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!writer)
        return false;
    if (lights->getLightsCount() > 0) {
        // The same routine serves both directions: given a writer it stores the lights, and in
        // `writeLights` it is given a reader and loads them.
        lights->serializeLights(*writer);
    } else if (writer->beginGroup(key_lights, 1)) {
        // A count of 0 inside the lights group is what tells an empty list from a document without
        // any list, which `writeLights` refuses.
        writer->storeValue(writer->wkey2str(WKK_Count), 0u);
        writer->endGroup(key_lights);
    }
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    if (!data)
        return false;
    const char* bytes = static_cast<const char*>(data->bytes());
    // The bytes are copied into `out` because `data` is a local reference that may be the last one
    // to the document.
    out.assign(bytes, bytes + data->length());
    return true;
}

// A document that cannot be read, or that holds no list of lights, is refused: the lights stay.
bool writeLights(const CPropertyAccess& a, const void* data, size_t size, const char*&) {
    const CObjPointer<CRootSerializer> reader =
        CRootSerializer::createDocumentReader(CXData::dataWithBytes(data, size), CRootSerializer::SM_Reader);
    if (!reader || !reader->beginGroup(key_lights, 0))
        return false;
    // The group was opened only to learn whether it exists. It is closed again so that
    // `serializeLights` starts from the top of the document, as it does when writing.
    reader->endGroup(key_lights);
    CLightOwner* lights = a.product->asLightOwner();
    // Both answers are taken before the lights are replaced, since afterwards the old state can no
    // longer be asked for.
    const bool hadLights = lights->getLightsCount() > 0;
    const bool wasLit = lights->hasVisibleLight();
    lights->serializeLights(*reader);
    a.product->updateRepresentation(MODEL_VIEW);
    // The project is flagged only when the owner gains its first light or loses its last, or when
    // it turns from lit to unlit or back. Going from two visible lights to three leaves both
    // answers true and sets no flag here; going from one to none sets it.
    if (hadLights != (lights->getLightsCount() > 0) || wasLit != lights->hasVisibleLight())
        a.product->setProjectChangedFlags(kContentChanged);
    return true;
}

// The cast is unchecked. It holds because each row that uses it applies through `isDimension` or
// through `hasLimits`, which includes that test.
CMeasurement* dimensionOf(const CPropertyAccess& a) {
    return static_cast<CMeasurement*>(a.product);
}

// Serves rows 104 and 105, which are actions in the form of a property: there is no value to read,
// so the read succeeds with a fixed constant, and their writes ignore the value they are given.
bool readPlaceholder(const CPropertyAccess&, int& out) {
    out = kPropertyPlaceholder;
    return true;
}

// A sprite's size is its first material's tile size scaled by the product.
CXSize spriteRealSize(const CProduct* product) {
    const auto* sprite = static_cast<const CSprite*>(product);
    const Ogre::Vector2 material = sprite->getMaterialSize(0);
    // A tile of 200 by 100 under a scale of 1.5 and 2 gives 200 * 1.5 * 0.01 = 3 by 100 * 2 * 0.01
    // = 2.
    return CXSize(material.x * product->getScale().x * 0.01f, material.y * product->getScale().y * 0.01f);
}

bool readTrack(const CPropertyAccess& a, std::vector<char>& out) {
    const auto* track = static_cast<const CMovieTrack*>(a.product);
    // The buffer must have its full length before the call, since the track writes into the memory
    // it is given and cannot make it grow. When the track answers false, the contents of `out` are
    // not to be used.
    out.resize(track->getBufferLengthForRawMemorySerialization());
    return track->serializeToRawMemory(out.data(), out.size());
}

// Rows 106 and 107 declare no size, so a length check by the table lets any through; whether the
// bytes form a track is decided by the track itself, whose answer becomes the answer of the write.
bool writeTrack(const CPropertyAccess& a, const void* data, size_t size, const char*&) {
    return static_cast<CMovieTrack*>(a.product)->deserializeFromRawMemory(data, size);
}

// Cameras and tracks hold the same parameter structure, so one record serves both. All four values
// are read whatever the projection type, which lets a camera get back the half that is not in use.
bool readProjection(const CPropertyAccess& a, std::vector<char>& out) {
    const AdditionalCameraParameters& p = a.product->isKindOf(ECI_Camera)
                                              ? static_cast<const CCamera*>(a.product)->getCameraParameters()
                                              : static_cast<const CMovieTrack*>(a.product)->getCameraParameters();
    putValue(out, ProjectionRecord{p.m_projectionType, p.m_fovY, p.m_orthoNearClip, p.m_orthoHeight});
    return true;
}

bool writeProjection(const CPropertyAccess& a, const void* data, size_t, const char*&) {
    const auto record = takeValue<ProjectionRecord>(data);
    if (a.product->isKindOf(ECI_Camera)) {
        // Every usable value is stored, not only those of the record's type: the record of an
        // undo holds the camera's whole projection, and restoring only half of it would leave
        // the other projection as the undone edit made it.
        const auto usable = [](float v) { return std::isfinite(v) && v > 0.0f; };
        auto* camera = static_cast<CCamera*>(a.product);
        // Starting from the current parameters keeps the members the record does not carry, as
        // well as those whose new value is not usable.
        AdditionalCameraParameters p = camera->getCameraParameters();
        p.m_projectionType = record.type;
        if (usable(record.fieldOfView))
            p.m_fovY = record.fieldOfView;
        if (usable(record.nearClip))
            p.m_orthoNearClip = record.nearClip;
        if (usable(record.height))
            p.m_orthoHeight = record.height;
        camera->setCameraParameters(p);
        return true;
    }
    auto* track = static_cast<CMovieTrack*>(a.product);
    // A track takes only the field of view, and only from a record of type 1. With another type it
    // stays as it is, and the write still answers true.
    if (record.type == 1) {
        AdditionalCameraParameters p = track->getCameraParameters();
        p.m_fovY = record.fieldOfView;
        track->setCameraParameters(p);
    }
    return true;
}

// The dimension's option bits; a change invalidates its plan bound.
bool readDimensionBit(const CPropertyAccess& a, uint64_t bit, int& out) {
    out = (a.product->getOptionFlags() & bit) ? 1 : 0;
    return true;
}

void writeDimensionBit(const CPropertyAccess& a, uint64_t bit, bool on) {
    const uint64_t flags = a.product->getOptionFlags();
    // With flags 0110 and bit 0010, switching off gives 0100 and switching on leaves 0110. The
    // other options are never touched, and the plan bound is invalidated even when the bit already
    // had the wanted value.
    a.product->setOptionFlags(on ? flags | bit : flags & ~bit);
    a.product->invalidate2DBoundBox();
}

// The rows may stand in any order, because they are sorted when the table is gathered. Accessors
// left out stay null, so a row fills only the pair that matches its kind. The lambdas capture
// nothing, which is what lets them convert to plain function pointers. A row without a title
// starts its write with a null one.
const CPropertyKeyRow kRows[] = {
    {.number = 92,
     .kind = EPropertyKind::Float,
     .applies = isDimension,
     .recordsItself = true,
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             // Only the read goes straight to the dimension. The write passes the product to a
             // command that registers its own records, so it must not also change the dimension
             // here.
             out = dimensionOf(a)->getSizeValue();
             return true;
         },
     .writeFloat = [](const CPropertyAccess& a, float v,
                      const char*&) { return a.commands->resizeMeasurementAndDependent(a.product, v); }},
    {.number = 103,
     .kind = EPropertyKind::Data,
     .size = 8,
     .applies = isImageOrSprite,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             // Both branches have to yield a `CXSize`, since its 8 bytes are the row's declared
             // size and the write takes them back as that type.
             putValue(out, isSprite(a.product) ? spriteRealSize(a.product)
                                               : static_cast<const CImage*>(a.product)->getRealSize());
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             const auto size = takeValue<CXSize>(d);
             if (isSprite(a.product))
                 static_cast<CSprite*>(a.product)->setRealSize(size);
             else
                 static_cast<CImage*>(a.product)->setRealSizeFromCenter(size);
             return true;
         }},
    {.number = 104,
     .kind = EPropertyKind::Int,
     .applies = isExactImage,
     .recordsItself = true,
     .readInt = readPlaceholder,
     .writeInt = [](const CPropertyAccess& a, int,
                    const char*&) { return a.commands->restoreImageOriginalRatio(a.product); }},
    {.number = 105,
     .kind = EPropertyKind::Int,
     .applies = isSprite,
     .recordsItself = true,
     .readInt = readPlaceholder,
     .writeInt = [](const CPropertyAccess& a, int,
                    const char*&) { return a.commands->restoreImageOriginalRatio(a.product); }},
    {.number = 106,
     .kind = EPropertyKind::Data,
     .applies = isMovieTrack,
     .title = "Change Movie Track",
     .readData = readTrack,
     .writeData = writeTrack},
    {.number = 107,
     .kind = EPropertyKind::Data,
     .applies = isMovieTrack,
     .title = "Change Movie Track",
     .readData = readTrack,
     .writeData = writeTrack},
    // One light of the owner by its index; an index beyond the lights is refused.
    {.number = 140,
     .kind = EPropertyKind::Int,
     .applies = isLightOwner,
     .title = "Set Light Visibility",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             const CLightOwner* lights = hasLightAt(a);
             if (!lights)
                 return false;
             out = lights->isLightVisible(a.index()) ? 1 : 0;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // The owner is given the product's own visibility together with the light's. Any
             // value other than 0 switches the light on, and a refusal returns before the project
             // is flagged as changed.
             if (!a.product->asLightOwner()->setLightVisibility(a.index(), v != 0, a.product->isVisible()))
                 return false;
             a.product->setProjectChangedFlags(kContentChanged);
             return true;
         }},
    {.number = 141,
     .kind = EPropertyKind::Float,
     .applies = isLightOwner,
     .title = "Set Light Luminosity",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             const CLightOwner* lights = hasLightAt(a);
             if (!lights)
                 return false;
             out = lights->getLightLuminosity(a.index());
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // The index is not tested here as it is in the read: the setter's answer decides, and
             // only a successful change flags the project.
             if (!a.product->asLightOwner()->setLightLuminosity(a.index(), v))
                 return false;
             a.product->setProjectChangedFlags(kContentChanged);
             return true;
         }},
    {.number = 142,
     .kind = EPropertyKind::Data,
     .size = 16,
     .applies = isLightOwner,
     .title = "Set Light Color",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             const CLightOwner* lights = hasLightAt(a);
             if (!lights)
                 return false;
             // The colour is stored as a whole `CXColor`, which must stay 16 bytes long to match
             // the row and the `takeValue` of the write.
             putValue(out, lights->getLightDiffuseColor(a.index()));
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             if (!a.product->asLightOwner()->setLightDiffuseColor(a.index(), takeValue<CXColor>(d)))
                 return false;
             a.product->setProjectChangedFlags(kContentChanged);
             return true;
         }},
    {.number = 143,
     .kind = EPropertyKind::Data,
     .applies = isLightOwner,
     .title = "Lights Changing",
     .readData = readLights,
     .writeData = writeLights},
    {.number = 169,
     .kind = EPropertyKind::Data,
     .size = 16,
     .applies = isCameraOrTrack,
     .readData = readProjection,
     .writeData = writeProjection},
    {.number = 170,
     .kind = EPropertyKind::Data,
     .size = 16,
     .applies = isCameraOrTrack,
     .readData = readProjection,
     .writeData = writeProjection},
    {.number = 184,
     .kind = EPropertyKind::Data,
     .size = 28,
     .applies = hasLimits,
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             const CMeasurement* d = dimensionOf(a);
             const Ogre::Vector3& p = d->getLimit(0)->getPoint();
             const Ogre::Vector3& q = d->getLimit(1)->getPoint();
             // The coordinates are copied one by one into plain floats, so the record's layout
             // does not depend on that of `Ogre::Vector3`. The second point begins at byte 12 and
             // the distance at byte 24.
             putValue(out, LimitsRecord{{p.x, p.y, p.z}, {q.x, q.y, q.z}, d->getDistToLine()});
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* data, size_t, const char*&) {
             CMeasurement* d = dimensionOf(a);
             const auto r = takeValue<LimitsRecord>(data);
             d->getLimit(0)->setPoint(Ogre::Vector3(r.first[0], r.first[1], r.first[2]));
             // A dimension that has a single limit takes the first point and the distance, and the
             // second point of the record is ignored.
             if (d->getMeasurementLimits().size() > 1)
                 d->getLimit(1)->setPoint(Ogre::Vector3(r.second[0], r.second[1], r.second[2]));
             d->setDistToLine(r.distance);
             // The label reads the restored length, not the one the undone drag left.
             d->validateTextPosition(nullptr);
             // Comes last, when the points, the distance and the label have their final values, so
             // that a bound computed afterwards includes all of them.
             d->invalidate2DBoundBox();
             return true;
         }},
    {.number = 185,
     .kind = EPropertyKind::Int,
     .applies = isDimension,
     .readInt = [](const CPropertyAccess& a,
                   int& out) { return readDimensionBit(a, CMeasurement::OF_AutomaticDimension, out); },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             const uint64_t flags = a.product->getOptionFlags();
             // Any value other than 0 sets the bit, and unlike `writeDimensionBit` this leaves the
             // plan bound valid. The constant is widened to 64 bits before the complement: the
             // complement of a 32-bit unsigned value would be widened with zeros and clear every
             // flag above bit 31.
             a.product->setOptionFlags(v ? flags | CMeasurement::OF_AutomaticDimension
                                         : flags & ~uint64_t(CMeasurement::OF_AutomaticDimension));
             return true;
         }},
    {.number = 186,
     .kind = EPropertyKind::Float,
     .applies = isDimension,
     .title = "Set Dimension Distance",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = dimensionOf(a)->getDistToLine();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             // The same distance is the last float of row 184's record; this row changes it
             // without touching the limit points.
             dimensionOf(a)->setDistToLine(v);
             return true;
         }},
    {.number = 187,
     .kind = EPropertyKind::Float,
     .applies = isDimension,
     .title = "Set Dimension Offset",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = dimensionOf(a)->getOffset();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             dimensionOf(a)->setOffset(v);
             return true;
         }},
    {.number = 188,
     .kind = EPropertyKind::Int,
     .applies = isDimension,
     .title = "Set Dimension Resize Flag",
     .readInt = [](const CPropertyAccess& a,
                   int& out) { return readDimensionBit(a, CMeasurement::OF_ResizeArrows, out); },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // Only 1 sets the bit. A value of 2 clears it, whereas in row 185 it would set it.
             writeDimensionBit(a, CMeasurement::OF_ResizeArrows, v == 1);
             return true;
         }},
    {.number = 189,
     .kind = EPropertyKind::Int,
     .applies = isDimension,
     .title = "Set Dimension Draw Flag",
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             // The property is the inverse of the stored bit: a dimension with the bit set reads
             // as 0, one without it as 1.
             out = (a.product->getOptionFlags() & CMeasurement::OF_ShortExtensionLines) ? 0 : 1;
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // Inverted like the read, so that a value read and written back changes nothing: 0
             // sets the bit, and 1 or any other value clears it.
             writeDimensionBit(a, CMeasurement::OF_ShortExtensionLines, v == 0);
             return true;
         }},
    {.number = 190,
     .kind = EPropertyKind::Int,
     .applies = isDimension,
     .title = "Set Dimension Terminator Type",
     .readInt = [](const CPropertyAccess& a, int& out) { return readDimensionBit(a, CMeasurement::OF_Arrows, out); },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             // As in row 188, 1 is the only value that sets the bit; the read gives just 0 or 1,
             // so what it returns can be written back unchanged.
             writeDimensionBit(a, CMeasurement::OF_Arrows, v == 1);
             return true;
         }},
    {.number = 191,
     .kind = EPropertyKind::Float,
     .applies = isDimension,
     .title = "Set Dimension Font Size",
     .readFloat =
         [](const CPropertyAccess& a, float& out) {
             out = dimensionOf(a)->getLabelFontSize();
             return true;
         },
     .writeFloat =
         [](const CPropertyAccess& a, float v, const char*&) {
             CMeasurement* d = dimensionOf(a);
             d->setLabelFontSize(v);
             // The size is held twice, by the label and by the default text attributes, and both
             // have to be written to agree. The attributes are copied, changed and set back whole,
             // which keeps their other settings, such as the colour written by row 192.
             CXTextAttributes attributes = d->getDefTextAttributes();
             attributes.setFontSize(v);
             d->setDefTextAttributes(attributes);
             return true;
         }},
    {.number = 192,
     .kind = EPropertyKind::Data,
     .size = 16,
     .applies = isDimension,
     .title = "Set Dimension Font Color",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             putValue(out, dimensionOf(a)->getLabelFontColor());
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t, const char*&) {
             CMeasurement* dimension = dimensionOf(a);
             const auto colour = takeValue<CXColor>(d);
             dimension->setLabelFontColor(colour);
             // The colour is held in the same two places as the font size. Changing a copy of the
             // current attributes keeps the size that row 191 wrote.
             CXTextAttributes attributes = dimension->getDefTextAttributes();
             attributes.setColor(colour);
             dimension->setDefTextAttributes(attributes);
             return true;
         }},
    // Any buffer is a note: a damaged one sets the empty note.
    {.number = 193,
     .kind = EPropertyKind::Data,
     .applies = isDimension,
     .title = "Set Dimension Text Note",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             putText(out, dimensionOf(a)->getTextNoteString());
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             // The row is of kind Data with no fixed size, so `isAcceptableData` does not look at
             // the last byte and the test is made here. The bytes A, B, 0 with a size of 3 are
             // terminated; the same bytes with a size of 2 are not, and give the empty note.
             // Testing `s > 0` first keeps `s - 1` from wrapping.
             const bool terminated = d && s > 0 && static_cast<const char*>(d)[s - 1] == '\0';
             dimensionOf(a)->setTextNoteString(terminated ? takeText(d, s) : std::string());
             return true;
         }},
    {.number = 213,
     .kind = EPropertyKind::Int,
     .applies = isDimension,
     .readInt =
         [](const CPropertyAccess& a, int& out) {
             const CMeasurement* d = dimensionOf(a);
             // The read needs a second product in the access even though it does not use it, and
             // an index at or beyond the number of limits is refused before the element is
             // touched.
             if (!a.second || a.index() >= d->getMeasurementLimits().size())
                 return false;
             // Only the binding index is reported, not the bound product. To restore a binding,
             // the write must therefore be given that product as `second`.
             out = d->getMeasurementLimits()[a.index()].getBindingIndex();
             return true;
         },
     .writeInt =
         [](const CPropertyAccess& a, int v, const char*&) {
             CMeasurement* d = dimensionOf(a);
             if (a.index() >= d->getMeasurementLimits().size())
                 return false;
             CMeasurementLimit* limit = d->getLimit(a.index());
             // Either sign of a missing binding releases the limit: a value of -1, or no second
             // product. A value of 3 without a product thus unbinds instead of storing an index
             // that refers to nothing.
             if (v == -1 || !a.second)
                 limit->setProductBinding(nullptr, -1);
             else
                 limit->setProductBinding(a.second, v);
             d->invalidate2DBoundBox();
             return true;
         }},
};

} // namespace

// The span only views `kRows`, which lives as long as the program, so it stays valid for every
// caller.
std::span<const CPropertyKeyRow> CPropertyKeyTable::annotationRows() {
    return kRows;
}

} // namespace zelkcore
