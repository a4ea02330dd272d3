/*
 * Turns a COLLADA file, plain or packed in an archive, into one product of the program's own
 * model. Constructing an importer does the reading: it unpacks an archive, repairs and checks the
 * text before collada-dom parses it, then takes the unit, up axis, texture paths and progress
 * total. importNative then builds the model, converts it, merges furniture by the chosen mode and
 * hands lights, names and transform over in the extras. A failure goes through fail(), which
 * closes the document, and importNative answers null once m_root is null. The first collada-dom
 * error and the last work folder are static, so importers share them.
 */
#include "Plugins/Collada/CDaeImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/Collada/CDaeMaterialReader.h"
#include "Plugins/Collada/CDaeMeshInputs.h"
#include "Plugins/Collada/CDaeReferenceResolver.h"

#include <dae.h>
#include <dae/daeDatabase.h>
#include <dae/daeErrorHandler.h>
#include <dae/daeURI.h>
#include <dom/domCOLLADA.h>
#include <dom/domGeometry.h>
#include <dom/domMaterial.h>

#include <libxml/xmlreader.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>

namespace zelkcore {

using namespace ColladaDOM141;

namespace {

namespace fs = std::filesystem;

// The mesh and plan symbol of a furniture that only carries lights.
constexpr const char* kLightCarrierMesh = "SinglePoint.mesh";
constexpr const char* kLightCarrierSymbol = "shared_square.svg";

std::string lowerCased(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so each char goes in as
    // unsigned char; a byte above 0x7F in a file name would be negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first of collada-dom's errors since the last document was opened: the reason a refused
// import tells the user.
std::string& firstDomError() {
    // Shared state: readDocument empties it before opening a document, and LoggedErrors fills it
    // only while it is empty.
    static std::string s_error;
    return s_error;
}

// A reference the document does not hold, named by its fragment as the document wrote it.
std::string unheldReferenceReason(const std::string& uri) {
    const size_t hash = uri.rfind('#');
    const std::string fragment =
        CDaeReferenceResolver::percentDecoded(hash == std::string::npos ? uri : uri.substr(hash));
    return "The COLLADA document refers to \u201C" + fragment + "\u201D, which it does not hold.";
}

// collada-dom's first message as a sentence for the user: its messages end with a line break and
// begin with the function that wrote them, and an unresolved reference is named by its fragment.
std::string domFailureReason() {
    // Works on a copy, so the stored message stays as collada-dom gave it.
    std::string reason = firstDomError();
    while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())))
        reason.pop_back();
    // The part before " - " goes only when it holds "::", as a function's name does: "daeX::load -
    // Bad file" becomes "Bad file", while "Bad - file" stays whole. Without "::" find answers
    // npos, which is never below dash.
    if (const size_t dash = reason.find(" - "); dash != std::string::npos && reason.find("::") < dash)
        reason.erase(0, dash + 3);
    constexpr const char* kUnresolved = "Failed to resolve ";
    if (reason.rfind(kUnresolved, 0) == 0)
        reason = unheldReferenceReason(reason.substr(std::strlen(kUnresolved)));
    return reason;
}

// collada-dom's complaints about a document go to the program's log, not to the terminal.
class LoggedErrors : public daeErrorHandler {
public:
    void handleError(daeString message) override {
        // Every error reaches the log, a null message as an empty one, but only the first with a
        // text is kept.
        CXLogMessage(0, "collada-dom: %s", message ? message : "");
        if (firstDomError().empty() && message)
            firstDomError() = message;
    }
    void handleWarning(daeString message) override { CXLogMessage(1, "collada-dom: %s", message ? message : ""); }
};

void logColladaDomMessages() {
    // collada-dom keeps the bare pointer it is given, so the handler must outlive every DAE; a
    // static one does, and setting it again for each document does no harm.
    static LoggedErrors handler;
    daeErrorHandler::setErrorHandler(&handler);
}

// Calls `visit` on each element of the document, in document order, without recursion, with its
// depth (1 for the root); stops when `visit` answers false.
template <typename Visit>
void forEachElement(const pugi::xml_document& document, Visit visit) {
    // Depth follows the node's place in the tree, not the stack, so deep nesting in a file costs
    // no stack space. For <a><b/></a><!-- x --> the visitor gets a with 1 and b with 2; the
    // comment is walked over but not visited.
    int depth = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.type() == pugi::node_element && !visit(node, depth + 1))
            return;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling, taking one off the depth for
        // each level. After the last node the climb reaches the document node, which has neither
        // sibling nor parent, so node becomes null and ends the outer loop.
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node)
            node = node.next_sibling();
    }
}

// The first error libxml2's reader, the parser under collada-dom, finds in the text; empty when it
// reads the text to its end without one. Warnings do not count.
std::string xmlComplaint(const std::string& text) {
    // libxml2 calls back through a plain C function pointer, so take is static and gets its
    // Complaint back through the void pointer registered below.
    struct Complaint {
        std::string text;
        static void take(void* self, const char* message, xmlParserSeverities severity,
                         xmlTextReaderLocatorPtr locator) {
            auto& complaint = static_cast<Complaint*>(self)->text;
            const bool error = severity == XML_PARSER_SEVERITY_ERROR || severity == XML_PARSER_SEVERITY_VALIDITY_ERROR;
            // Later errors are often consequences of the first, so only the first is kept. The
            // erase cuts the line break at the message's end; for a message of blanks alone
            // find_last_not_of gives npos, npos + 1 is 0, and nothing of it stays.
            if (error && complaint.empty() && message) {
                complaint = message;
                complaint.erase(complaint.find_last_not_of(" \n") + 1);
                complaint += " (line " + std::to_string(xmlTextReaderLocatorLineNumber(locator)) + ")";
            }
        }
    } complaint;
    // xmlReaderForMemory takes the size as an int; a larger one would not survive the cast below.
    if (text.size() > size_t(std::numeric_limits<int>::max()))
        return "too large";
    // NONET keeps the parser off the network; HUGE lifts libxml2's built-in limits on text size
    // and depth, which large vertex arrays can exceed.
    xmlTextReaderPtr reader =
        xmlReaderForMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!reader)
        return "unreadable";
    xmlTextReaderSetErrorHandler(reader, &Complaint::take, &complaint);
    // xmlTextReaderRead answers 1 for each node read, 0 at the end and -1 on an error, so the loop
    // ends in both last cases and the sign tells them apart.
    int result = 1;
    while (result == 1)
        result = xmlTextReaderRead(reader);
    xmlFreeTextReader(reader);
    // The reader can fail without having called the handler; the text must not stay empty then,
    // because empty means that no error was found.
    if (result < 0 && complaint.text.empty())
        complaint.text = "not well-formed";
    return complaint.text;
}

// Some exporters write numbers with the decimal comma of their system's language ("0,01"), which
// collada-dom stops reading at. In a text of numbers alone, a comma between two digits is taken
// for the decimal point it stands for; true when the text was changed.
bool withDecimalPoints(std::string& text) {
    // The first pass only looks: one character that cannot belong to a number leaves the whole
    // text alone, so names and sentences keep their commas.
    bool comma = false;
    for (const char c : text) {
        if (c == ',')
            comma = true;
        else if (!std::isdigit(static_cast<unsigned char>(c)) && !std::isspace(static_cast<unsigned char>(c)) &&
                 c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return false;
    }
    if (!comma)
        return false;
    bool changed = false;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The bounds leave out the first and last character, so both neighbours exist; i + 1 < size
    // also holds for an empty text, where size - 1 would wrap round. "0,01 -1,5" becomes "0.01
    // -1.5", while "1, 2" stays, its comma having a space after it.
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == ',' && digit(text[i - 1]) && digit(text[i + 1])) {
            text[i] = '.';
            changed = true;
        }
    return changed;
}

} // namespace

// Answers an empty string when the text can go on to collada-dom, else the reason for the user.
// The text is replaced only when something in it was changed or it was not UTF-8; otherwise its
// bytes stay as read.
std::string CDaeImporter::prepareDocumentText(std::string& text) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!parsed)
        return "The COLLADA document is damaged: " + std::string(parsed.description()) + " at byte " +
               std::to_string(parsed.offset) + ".";
    // The ids as they are written again, first; a reference names the id its text decoded names,
    // else the one its text as written names.
    bool tooDeep = false, encoded = false;
    // All ids are gathered before any reference is rewritten, since a reference may stand before
    // the element it names. The same walk measures the depth: an element at kMaxElementDepth
    // passes, and the first one deeper ends the walk.
    std::set<std::string> ids;
    forEachElement(document, [&](pugi::xml_node element, int depth) {
        tooDeep = depth > kMaxElementDepth;
        if (pugi::xml_attribute id = element.attribute("id"))
            ids.insert(CDaeReferenceResolver::idEncoded(id.value()));
        return !tooDeep;
    });
    // With the reference "a%20b", an element whose id is "a b" is preferred; only if there is none
    // and one has the literal id "a%20b" is that taken. If neither exists the decoded form is
    // used, and the reference stays without a target.
    const auto idNamed = [&](const std::string& written) {
        const std::string decoded = CDaeReferenceResolver::idEncoded(CDaeReferenceResolver::percentDecoded(written));
        if (!ids.count(decoded) && ids.count(CDaeReferenceResolver::idEncoded(written)))
            return CDaeReferenceResolver::idEncoded(written);
        return decoded;
    };
    if (!tooDeep)
        forEachElement(document, [&](pugi::xml_node element, int) {
            for (pugi::xml_attribute attribute : element.attributes()) {
                const std::string written = attribute.value();
                std::string wanted;
                // Ids and references go through the same encoding, or they would no longer match.
                // Only attributes that start with '#' and have something after it count as
                // references; a bare "#" and a reference into another file, such as "b.dae#x", are
                // left as written.
                if (std::string_view(attribute.name()) == "id")
                    wanted = CDaeReferenceResolver::idEncoded(written);
                else if (written.size() >= 2 && written.front() == '#')
                    wanted = "#" + idNamed(written.substr(1));
                else
                    continue;
                if (wanted != written) {
                    attribute.set_value(wanted.c_str());
                    encoded = true;
                }
            }
            // The meter is the one attribute whose decimal comma is mended; unitOf reads it later
            // and would stop at the comma, taking "0,01" for 0 and so keeping the current unit.
            if (std::string_view(element.name()) == "unit")
                if (pugi::xml_attribute meter = element.attribute("meter")) {
                    std::string written = meter.value();
                    if (withDecimalPoints(written)) {
                        meter.set_value(written.c_str());
                        encoded = true;
                    }
                }
            for (pugi::xml_node text = element.first_child(); text; text = text.next_sibling())
                if (text.type() == pugi::node_pcdata) {
                    std::string written = text.value();
                    if (withDecimalPoints(written)) {
                        text.set_value(written.c_str());
                        encoded = true;
                    }
                }
            // A surface names its image by the id as its text, which collada-dom cuts at the
            // first white space.
            if (std::string_view(element.name()) == "init_from" && std::string_view(element.parent().name()) == "surface")
                if (pugi::xml_node text = element.first_child();
                    text && text.type() == pugi::node_pcdata && !text.next_sibling()) {
                    // Such a text carries the bare id without '#', so it goes to idNamed whole. It
                    // is touched only as the element's single child; mixed content is left alone.
                    const std::string written = text.value();
                    if (const std::string wanted = idNamed(written); wanted != written) {
                        text.set_value(wanted.c_str());
                        encoded = true;
                    }
                }
            return true;
        });
    if (tooDeep)
        return "The COLLADA document nests its elements more than " + std::to_string(kMaxElementDepth) +
               " levels deep.";
    // Read in another encoding, the text goes on as UTF-8.
    if (encoded || parsed.encoding != pugi::encoding_utf8) {
        // Raw format adds no indentation, so no white space gets into the texts of the elements.
        std::ostringstream out;
        document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        text = out.str();
    }
    // Checks the text in the form collada-dom will get, after the rewriting. pugixml lets some
    // errors pass that libxml2 refuses, such as an attribute given twice. The line in the message
    // counts in this text, which after rewriting can differ from the user's file.
    if (const std::string complaint = xmlComplaint(text); !complaint.empty())
        return "The COLLADA document is damaged: " + complaint + ".";
    return std::string();
}

namespace {

// The folder the previous archive was unpacked into; the next archive's import takes it away.
std::string& previousWorkFolder() {
    // Emptied together with the folder's removal, by unpackArchive or by fail(); the destructor
    // leaves the folder in place.
    static std::string folder;
    return folder;
}

void removeFolder(const std::string& folder) {
    if (folder.empty())
        return;
    // The error_code form does not throw on a file system error: a folder that cannot be removed
    // stays behind and the import goes on.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// The document an archive's manifest names ("dae_root"), inside the folder; empty without one.
std::string manifestDocument(const std::string& folder) {
    std::ifstream in(fs::path(folder) / "manifest.xml", std::ios::binary);
    if (!in)
        return std::string();
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The manifest is searched as plain text, not parsed; close is looked for only after open, and
    // a missing tag of either kind means no name.
    const size_t open = text.find("<dae_root>");
    const size_t close = open == std::string::npos ? open : text.find("</dae_root>", open);
    if (close == std::string::npos)
        return std::string();
    // 10 is the length of "<dae_root>". From "<dae_root> ./models/a.dae </dae_root>" the trimming
    // and the cut of "./" leave "models/a.dae"; a name of blanks alone becomes empty.
    std::string name = text.substr(open + 10, close - open - 10);
    name.erase(0, name.find_first_not_of(" \t\r\n"));
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    if (name.rfind("./", 0) == 0)
        name.erase(0, 2);
    const std::string path = (fs::path(folder) / name).string();
    std::error_code error;
    // An empty name would give the folder itself, and a name like "../b.dae" could lead out of it.
    // These, and names of no regular file, count as no name, so unpackArchive keeps the document
    // the extraction found.
    if (name.empty() || !CDaeMaterialReader::isInsideFolder(path, folder) || !fs::is_regular_file(path, error))
        return std::string();
    return path;
}

Ogre::Matrix4 placementMatrix(const CPlacement& placement) {
    Ogre::Matrix4 m;
    // Mind the order: makeTransform takes the scale before the rotation, while CPlacement's
    // constructor used below takes the direction before the scale. The matrix scales first, then
    // turns, then moves.
    m.makeTransform(placement.m_location, placement.m_scale, placement.m_direction);
    return m;
}

// The mesh the furniture shows: that of its last 3D item.
std::string meshNameOf(CFurniture& furniture) {
    // Each mesh item overwrites the name, so the last wins; without a model representation or a
    // mesh item it stays empty.
    std::string name;
    if (CRepresentation* model = furniture.getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D)
                name = item->getName();
    return name;
}

// A furniture taken out of its group for merging, with what it had there.
struct TakenOut {
    CObjPointer<CProduct> product;
    // Not owned: the pointer holds as long as the product tree does, which mergeByMode keeps
    // through its own product.
    CGroup* group;
    // The placement within the group as it was before gathering, needed to undo the move when
    // merging fails.
    CPlacement placement;
};

// Every furniture below the group that `keep` does not keep, given its placement in the group's
// container; `kept` tells whether any furniture stays.
void gatherFurniture(CGroup& group, const Ogre::Matrix4& toRoot, const std::function<bool(CFurniture&)>& keep,
                     std::vector<TakenOut>& out, bool& kept) {
    const std::vector<CObjPointer<CProduct>> products(group.getProducts().begin(), group.getProducts().end());
    for (const CObjPointer<CProduct>& product : products) {
        if (!product)
            continue;
        if (product->isKindOf(ECI_Group)) {
            // The inner placement acts first, then the outer. With unturned, unscaled groups at x
            // = 5 and, inside it, x = 10, a furniture at x = 1 is given x = 16.
            gatherFurniture(static_cast<CGroup&>(*product), toRoot * placementMatrix(product->getPlacement()), keep,
                            out, kept);
        } else if (product->isKindOf(ECI_Furniture)) {
            if (keep(static_cast<CFurniture&>(*product))) {
                kept = true;
                continue;
            }
            // The old placement must be noted before setPlacementData overwrites it below. The
            // piece itself stays in its group here; mergeByMode removes it once the merge has
            // succeeded.
            out.push_back({product, &group, product->getPlacement()});
            CAxis2Placement placement = product->getPlacement();
            placement.append(toRoot);
            product->setPlacementData(CPlacement(placement.m_location, placement.m_direction, placement.m_scale));
        }
    }
}

// Groups left without products go from their groups.
void removeEmptyGroups(CGroup& group) {
    // Walks a copy, because removeProduct changes the group's own list during the loop.
    const std::vector<CObjPointer<CProduct>> products(group.getProducts().begin(), group.getProducts().end());
    for (const CObjPointer<CProduct>& product : products)
        if (product && product->isKindOf(ECI_Group)) {
            auto& inner = static_cast<CGroup&>(*product);
            // Inner groups are cleared first, so a group that held nothing but empty groups is
            // itself empty at the test below and goes too. The group passed in at the top stays,
            // even when empty.
            removeEmptyGroups(inner);
            if (inner.getProducts().empty())
                group.removeProduct(product.get());
        }
}

} // namespace

CDaeImporter::CDaeImporter(const std::string& path, bool importBackFaces, MESH_MERGE_MODE mergeMode,
                           bool mergeSubmeshes, bool importLines)
    : m_sourcePath(path), m_extension(lowerCased(CXFileManager::pathExtension(path))), m_mergeMode(mergeMode),
      m_importBackFaces(importBackFaces), m_mergeSubmeshes(mergeSubmeshes), m_importLines(importLines) {
    // The extension is compared in lower case, so "KMZ" counts as well. Any other extension is
    // read as a plain document.
    if (m_extension == "kmz" || m_extension == "zip" || m_extension == "zae") {
        if (!unpackArchive(path)) {
            fail("The archive cannot be unpacked or holds no COLLADA document.");
            return;
        }
    } else {
        m_documentPath = path;
    }
    if (!readDocument()) {
        fail(m_errorMessage);
        return;
    }
    readHeader();
    collectTextures();
}

CDaeImporter::~CDaeImporter() {
    // m_root points into the document the DAE owns, so it is cleared before the DAE goes.
    m_root = nullptr;
    m_dae.reset();
}

std::shared_ptr<CBaseImporter> CDaeImporter::create(const std::string& path, const ImportSettings& settings) {
    // The splitToInstances setting is passed as the merge mode, whose values mergeByMode tells
    // apart.
    return std::make_shared<CDaeImporter>(path, settings.importBackFaces, settings.splitToInstances,
                                          settings.mergeSubmeshesWithSameMaterials, settings.importLines);
}

// Answers the unit's length, or `current` when the text gives no usable positive number. "0.01"
// gives 0.01; "abc", "-1" and "1e400" keep the current one, and so does "1e-60", which is positive
// as a double but zero as a float.
float CDaeImporter::unitOf(const std::string& text, float current) {
    if (text.empty())
        return current;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so an older error would be
    // taken for one of this number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno != 0 || !std::isfinite(value) || value <= 0.0 || !std::isfinite(float(value)) ||
        float(value) <= 0.0f)
        return current;
    return float(value);
}

int CDaeImporter::upAxisOf(const std::string& text) {
    if (text == "X_UP")
        return 0;
    if (text == "Z_UP")
        return 2;
    // The answer is the axis index, 0 for X, 1 for Y, 2 for Z. Y is COLLADA's default and also
    // stands for an empty or unknown text.
    return 1;
}

bool CDaeImporter::unpackArchive(const std::string& path) {
    removeFolder(previousWorkFolder());
    previousWorkFolder().clear();
    m_workFolder = newExtractionFolder();
    if (m_workFolder.empty())
        return false;
    // Noted before the extraction starts, so that a half-unpacked folder is known as well: fail()
    // removes it now through m_workFolder.
    previousWorkFolder() = m_workFolder;
    std::string document;
    if (!extractZippedColladaDocument(path, m_workFolder, document))
        return false;
    // The manifest's choice goes before the document the extraction picked, which matters when an
    // archive holds several.
    if (const std::string named = manifestDocument(m_workFolder); !named.empty())
        document = named;
    m_documentPath = document;
    // The pictures lie beside the document or in a folder of their own next to it.
    const std::string folder = CXFileManager::stringByDeletingLastPathComponent(document);
    m_navigator = CImportingFilesNavigator();
    m_navigator.setAskUser(false);
    m_navigator.addSearchFolder(folder);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_directory(error)) {
            m_navigator.addSearchFolder(entry.path().string());
            // Only the first subfolder the listing gives is added, and the listing's order is not
            // specified.
            break;
        }
    return true;
}

bool CDaeImporter::readDocument() {
    if (m_documentPath.empty()) {
        m_errorMessage = "The archive holds no COLLADA document.";
        return false;
    }
    std::error_code error;
    const auto size = fs::file_size(m_documentPath, error);
    if (!error && size > kMaxDocumentBytes) {
        // Shifting right by 20 divides by 1048576, the bytes of one MB: 268435456 would read as
        // 256. The size is checked before memory for the text is taken.
        m_errorMessage = "The COLLADA document is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB.";
        return false;
    }
    std::ifstream in(m_documentPath, std::ios::binary);
    std::string text(error ? 0 : size_t(size), '\0');
    // A read that gets fewer bytes than the size asked for sets the stream's fail state, so a file
    // that shrank in between is refused rather than parsed with zeros at its end.
    if (error || !in || !in.read(text.data(), std::streamsize(size))) {
        m_errorMessage = "The COLLADA document cannot be read.";
        return false;
    }
    // Entities and document types are where a parser reaches for other files or the network; a
    // COLLADA document needs neither.
    if (text.find("<!DOCTYPE") != std::string::npos || text.find("<!ENTITY") != std::string::npos) {
        m_errorMessage = "The COLLADA document declares a document type or entities, which are not read.";
        return false;
    }
    if (m_errorMessage = prepareDocumentText(text); !m_errorMessage.empty())
        return false;
    // Set before the document opens, for it steers what collada-dom does with references into
    // other files: they are not loaded. The setting is static and holds for every DAE in the
    // program.
    daeURIResolver::setAutoLoadExternalDocuments(false);
    logColladaDomMessages();
    // Otherwise an earlier document's error would stay the first and be given as this one's
    // reason.
    firstDomError().clear();
    m_dae = std::make_unique<DAE>(nullptr, nullptr, "1.4.1");
    m_resolver = &CDaeReferenceResolver::installIn(*m_dae);
    // The text comes from memory, but the document gets the URI of its file, so that relative
    // references resolve against the file's folder and not the working directory.
    const fs::path absolute = fs::absolute(m_documentPath, error).lexically_normal();
    m_root = m_dae->openFromMemory141(CDaeReferenceResolver::fileUriOf(absolute.string()), text.c_str());
    if (!m_root)
        m_errorMessage = "The file is no COLLADA 1.4.1 document.";
    return m_root != nullptr;
}

// Needs an open document. Every element read here is optional: where asset, unit or up_axis is
// missing, the member keeps the value it had.
void CDaeImporter::readHeader() {
    if (daeElement* tool = m_root->getDescendant("authoring_tool"))
        m_authoringTool = tool->getCharData();
    m_fromOwnExporter =
        m_authoringTool.find("Ostrel") != std::string::npos || m_authoringTool.find("Quillo") != std::string::npos;
    m_fromShadeExporter = m_authoringTool.find("Shade 12.0.3 | COLLADAExporterBM 1.9.2") != std::string::npos;
    daeElement* asset = m_root->getChild("asset");
    if (daeElement* unit = asset ? asset->getChild("unit") : nullptr)
        m_unit = unitOf(unit->getAttribute("meter"), m_unit);
    if (daeElement* up = asset ? asset->getChild("up_axis") : nullptr)
        m_upAxis = upAxisOf(up->getCharData());
}

void CDaeImporter::collectTextures() {
    // The pictures a plain document needs, as it writes them, each once.
    CDaeMaterialReader::Context context{m_authoringTool, {}};
    for (domMaterial* material : m_dae->getDatabase()->typeLookup<domMaterial>()) {
        // The total counts one for each material and, below, one for each geometry plus its
        // elements: two materials and one geometry of three elements make 2 + (3 + 1) = 6.
        ++m_progressTotal;
        CDaeMaterialReader::Texture texture;
        if (material && CDaeMaterialReader::read(*material, context, false, &texture) && !texture.writtenPath.empty() &&
            std::find(m_texturePathList.begin(), m_texturePathList.end(), texture.writtenPath) ==
                m_texturePathList.end())
            m_texturePathList.push_back(texture.writtenPath);
    }
    for (domGeometry* geometry : m_dae->getDatabase()->typeLookup<domGeometry>()) {
        CDaeMeshInputs inputs;
        if (geometry && geometry->getMesh())
            inputs.read(*geometry->getMesh(), m_importLines);
        m_progressTotal += inputs.elementCount() + 1;
    }
}

void CDaeImporter::fail(const std::string& given) {
    // The reason is copied before m_errorMessage is assigned, because callers pass m_errorMessage
    // itself as `given`. An empty one falls back on collada-dom's first message.
    const std::string reason = given.empty() ? domFailureReason() : given;
    m_errorMessage = reason;
    CXLogMessage(0, "%s, can't open: %s", m_documentPath.c_str(), reason.c_str());
    if (!reason.empty())
        setFailureReason(reason);
    m_root = nullptr;
    m_dae.reset();
    if (!m_workFolder.empty()) {
        removeFolder(m_workFolder);
        // Another importer may have unpacked an archive since and put its own folder here; that
        // entry must stay.
        if (previousWorkFolder() == m_workFolder)
            previousWorkFolder().clear();
        m_workFolder.clear();
    }
}

// Hands the names of the materials and meshes this import wrote to the cancel clean-up, then
// empties the extras and both lists, so the caller gets nothing of the dropped import and a second
// call names nothing again.
void CDaeImporter::forgetWrittenFiles(CBaseImporterExtras& extras) {
    extras = CBaseImporterExtras();
    extras.importedMaterialNames = m_importedMaterials;
    extras.importedMeshNames = m_importedMeshes;
    cleanAfterImportCancelled(&extras);
    extras = CBaseImporterExtras();
    m_importedMaterials.clear();
    m_importedMeshes.clear();
}

// Mode 2 keeps the product as it is, mode 0 merges all of it into one, and other modes merge only
// furniture whose mesh is not shared. Where nothing can be merged, the product given is the
// answer.
CObjPointer<CProduct> CDaeImporter::mergeByMode(CObjPointer<CProduct> product, CSpatialStructure* structure) {
    if (m_mergeMode == 2 || !product || !product->isKindOf(ECI_Group))
        return product;
    // The document "chair.dae" gives the prefix "chair_".
    const std::string prefix =
        CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(m_documentPath)) + "_";
    std::vector<CObjPointer<CProduct>> parts;
    std::vector<TakenOut> taken;
    bool instancedLeft = false;
    if (m_mergeMode == 0) {
        parts.push_back(product);
    } else {
        // Furniture whose mesh several instances show stays; the rest is merged, each piece placed
        // where it stands in the whole.
        std::set<std::string> shared;
        // A mesh counts as shared from its second instance on. Only last path components are
        // compared, since the furniture's item may carry its mesh name with a path.
        for (const auto& [object, count] : m_instanceCounts)
            if (count > 1 && !object->storedMeshName.empty())
                shared.insert(object->storedMeshName);
        const auto isShared = [&shared](CFurniture& furniture) {
            return shared.count(CXFileManager::lastPathComponent(meshNameOf(furniture))) > 0;
        };
        // Starting from the product's own placement puts the pieces into the coordinates of its
        // container, where the merged furniture will stand beside it.
        gatherFurniture(static_cast<CGroup&>(*product), placementMatrix(product->getPlacement()), isShared, taken,
                        instancedLeft);
        for (const TakenOut& piece : taken)
            parts.push_back(piece.product);
        if (parts.empty())
            return product;
    }
    bool reused = false;
    std::string meshName;
    CObjPointer<CProduct> merged =
        CMeshUtils::mergeProducts(parts, structure, prefix, m_mergeSubmeshes, true, true, reused, &meshName);
    // The pieces are still in their groups at this point, so giving back their placements restores
    // the product completely. In mode 0 nothing was taken and nothing needs restoring.
    if (!merged) {
        for (const TakenOut& piece : taken)
            piece.product->setPlacementData(piece.placement);
        return product;
    }
    // A reused mesh was not written by this import; listing it would hand it to the clean-up in
    // forgetWrittenFiles.
    if (!reused && !meshName.empty())
        m_importedMeshes.push_back(meshName);
    // No furniture stays outside the merge, so the merged one replaces the whole product. Mode 0
    // always ends here.
    if (!instancedLeft)
        return merged;
    for (const TakenOut& piece : taken)
        piece.group->removeProduct(piece.product.get());
    removeEmptyGroups(static_cast<CGroup&>(*product));
    CObjPointer<CGroup> group = CGroup::create(structure);
    if (!group)
        return merged;
    // Product and merged furniture become siblings: the first keeps its placement with the
    // instanced furniture, the second already stands in the outer coordinates.
    group->addProduct(product.get());
    group->addProduct(merged.get());
    return CObjPointer<CProduct>(group.get());
}

CObjPointer<CProduct> CDaeImporter::importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) {
    m_importedMaterials.clear();
    m_importedMeshes.clear();
    if (!m_root || !structure)
        return nullptr;
    // The import's look-up of stored files ends however the import ends.
    struct ImportScope {
        // The initialiser begins the look-up when scope is made, and the destructor ends it on
        // every return below, but only if this import was the one that began it.
        bool began = CGlobals::beginImport();
        ~ImportScope() {
            if (began)
                CGlobals::endImport();
        }
    } scope;

    m_extras = CBaseImporterExtras();
    m_badNumbers = false;
    m_progressDone = 0;
    m_model = buildModel();
    // Asked before the checks for failure, so that a cancelled build is not reported to the user
    // as a broken document.
    if (isCancelled()) {
        m_model.reset();
        return nullptr;
    }
    if (!m_model || m_badNumbers || (m_instanceCounts.empty() && m_extras.lights.empty())) {
        // The first case that fits gives the message. It is put together before fail() runs, which
        // matters because fail() closes the document. A document with lights but no geometry does
        // not come here.
        fail(!m_model        ? "The COLLADA document has no visual scene."
             : m_badNumbers  ? "The COLLADA document places a node by numbers that are no finite values."
             // What it shows may be missing because a reference named nothing it holds.
             : m_resolver && !m_resolver->firstUnfollowed().empty()
                 ? unheldReferenceReason(m_resolver->firstUnfollowed())
             : m_extras.cameras.empty() ? "The COLLADA document holds nothing to show: no geometry and no light."
                                        : "The COLLADA document holds only cameras: nothing to show.");
        m_model.reset();
        return nullptr;
    }
    CObjPointer<CProduct> product;
    if (m_instanceCounts.empty()) {
        // Lights without geometry: one furniture carries them, where the lights are handed over.
        product = CObjPointer<CProduct>(
            CFurniture::create(structure, kLightCarrierMesh, kLightCarrierSymbol, 0.01f, true).get());
    } else {
        product = m_model->toNative(structure, true);
        // Both lists are taken while the model still exists, and before mergeByMode, which adds
        // the merged mesh to m_importedMeshes; assigned later, they would lose it.
        m_importedMaterials = m_model->importedMaterialNames();
        m_importedMeshes = m_model->importedMeshNames();
        if (product && !isCancelled())
            product = mergeByMode(product, structure);
    }
    // Released only after the merge, which still reads stored mesh names from the converted
    // objects through m_instanceCounts.
    m_model.reset();
    m_convertedMeshes.clear();
    m_objects.clear();
    if (!product || isCancelled()) {
        forgetWrittenFiles(extras);
        // A cancelled import cleans up too but sets no failure reason.
        if (!isCancelled())
            fail("The COLLADA document gave no model.");
        return nullptr;
    }
    product->setParent(structure);

    // Replaces whatever the caller's extras held, so the transform and the names must be set after
    // it. The transform is the placement as it is before scaleProduct runs.
    extras = m_extras;
    extras.transform = placementMatrix(product->getPlacement());
    reloadMeshes(product.get());
    scaleProduct(product.get());
    // Named after the file the user gave, an archive too.
    setImportedProductName(m_sourcePath, product.get());
    product->setStateFlags(CProduct::SF_AutoRepresentationInvalid);
    product->updateRepresentation2DBounds(PLAN_VIEW);
    extras.importedMaterialNames = m_importedMaterials;
    extras.importedMeshNames = m_importedMeshes;
    updateProgress(90);
    return product;
}

} // namespace zelkcore
