/*
 * Resolves references against the document that holds them, by the text as written.
 * `resolveElement` finds the document through the URI's container and passes the text to
 * `elementOf`, which checks that any path before the "#" names that same document; `elementWithId`
 * then looks the id up in the DAE database under several spellings. The encoding functions write
 * ids and file URIs in the form these lookups and path comparisons can read back. `installIn` has
 * to run before the references are resolved, as it replaces the resolvers the DAE object came
 * with.
 */
#include "Plugins/Collada/CDaeReferenceResolver.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXStringFunctions.h"

#include <dae.h>
#include <dae/daeDatabase.h>
#include <dae/daeDocument.h>
#include <dae/daeElement.h>

#include <cctype>
#include <filesystem>
#include <string_view>

namespace zelkcore {

namespace {

namespace fs = std::filesystem;

// The scheme of a URI text ("file", "http", ...), lower-cased; empty for a relative reference.
std::string schemeOf(const std::string& uri) {
    const size_t colon = uri.find(':');
    // A colon after "/", "?" or "#" belongs to a path, query or fragment: "#a:b" has no scheme.
    if (colon == std::string::npos || colon == 0 || uri.find_first_of("/?#") < colon)
        return std::string();
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(uri[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string();
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

// The text with every byte other than letters, digits and the `kept` characters percent-encoded.
std::string percentEncoded(const std::string& text, std::string_view kept) {
    static const char* const digits = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte above 127 would be negative and index outside `digits`; as
        // unsigned, 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || kept.find(c) != std::string_view::npos) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 15]);
        }
    }
    return encoded;
}

} // namespace

CDaeReferenceResolver::CDaeReferenceResolver(DAE& dae) : daeURIResolver(dae) {}

// A second call on the same DAE object deletes the resolver the first one returned, so a reference
// kept from it is then invalid.
CDaeReferenceResolver& CDaeReferenceResolver::installIn(DAE& dae) {
    daeTArray<daeURIResolver*>& resolvers = dae.getURIResolvers().list();
    for (size_t i = 0; i < resolvers.getCount(); ++i)
        delete resolvers[i];
    resolvers.clear();
    // The list deletes what it holds with the DAE object.
    auto* resolver = new CDaeReferenceResolver(dae);
    resolvers.append(resolver);
    return *resolver;
}

daeElement* CDaeReferenceResolver::resolveElement(const daeURI& uri) {
    daeElement* container = uri.getContainer();
    // Without a container there is no document to search; such a URI gives null and is neither
    // logged nor remembered.
    daeDocument* document = container ? container->getDocument() : nullptr;
    if (!document)
        return nullptr;
    daeElement* found = elementOf(uri.originalStr(), *document);
    if (!found) {
        CXLogMessage(1, "COLLADA reference '%s' is not an element of the document; it is not followed",
                     uri.originalStr().c_str());
        // Later failures are logged but do not replace the first.
        if (m_firstUnfollowed.empty())
            m_firstUnfollowed = uri.originalStr();
    }
    return found;
}

daeElement* CDaeReferenceResolver::elementOf(const std::string& reference, daeDocument& document) {
    const size_t hash = reference.find('#');
    // "name.dae" and a bare "#" name no element.
    if (hash == std::string::npos || hash + 1 == reference.size())
        return nullptr;
    if (hash > 0) {
        // Only a reference that names the document itself stays inside it; the paths are
        // compared as written, without asking the file system about the other file.
        const std::string documentPath = nativePathOf(document.getDocumentURI()->str());
        const std::string written = reference.substr(0, hash);
        std::string path = nativePathOf(written);
        if (documentPath.empty() || path.empty())
            return nullptr;
        // In a document at "/m/a.dae", "a.dae#x" becomes "/m/a.dae" and matches, while "b.dae#x"
        // becomes "/m/b.dae" and is refused.
        if (schemeOf(written).empty() && path.front() != '/')
            path = (fs::path(documentPath).parent_path() / path).string();
        // Normalising folds "." and ".." in the text only; symbolic links are not followed, so
        // another name for the same file does not match.
        if (fs::path(path).lexically_normal() != fs::path(documentPath).lexically_normal())
            return nullptr;
    }
    return elementWithId(reference.substr(hash + 1), document);
}

daeElement* CDaeReferenceResolver::elementWithId(const std::string& id, daeDocument& document) {
    DAE* dae = document.getDAE();
    if (!dae || !dae->getDatabase() || id.empty())
        return nullptr;
    // The spelling as given wins. For "a%20b" the second is "a%20b" again, not encoded twice,
    // because it is decoded first; the third, "a%2520b", finds an id whose own text held the
    // percent sign.
    for (const std::string& text : {id, idEncoded(percentDecoded(id)), idEncoded(id)})
        if (daeElement* element = dae->getDatabase()->idLookup(text, &document))
            return element;
    return nullptr;
}

// "%" is not among the kept characters, so encoding twice changes the text again: "a b" gives
// "a%20b", then "a%2520b".
std::string CDaeReferenceResolver::idEncoded(const std::string& id) {
    return percentEncoded(id, "-._~!$&'()*+,;=:@/?");
}

std::string CDaeReferenceResolver::fileUriOf(const std::string& nativePath) {
    return "file://" + percentEncoded(nativePath, "-._~/");
}

std::string CDaeReferenceResolver::percentDecoded(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "100%" and a final "%4" stay as they are.
        const int high = text[i] == '%' && i + 2 < text.size() ? CX_hexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? CX_hexDigitValue(text[i + 2]) : -1;
        if (low < 0) {
            decoded.push_back(text[i]);
            continue;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        // Decoded bytes are not scanned again: "%2541" gives "%41", not "A".
        i += 2;
    }
    return decoded;
}

std::string CDaeReferenceResolver::nativePathOf(const std::string& uri) {
    // Cut before decoding, so that an encoded "%23" in a file name is not taken for the start of a
    // fragment.
    std::string rest = uri.substr(0, uri.find_first_of("?#"));
    const std::string scheme = schemeOf(rest);
    if (!scheme.empty()) {
        if (scheme != "file")
            return std::string();
        // Five characters are "file:"; what follows may be "/path" or "//host/path".
        rest.erase(0, 5);
        // "file://host/path": only the local host's paths are files here.
        if (rest.rfind("//", 0) == 0) {
            const size_t slash = rest.find('/', 2);
            const std::string host = rest.substr(2, slash == std::string::npos ? slash : slash - 2);
            if (slash == std::string::npos || (!host.empty() && host != "localhost"))
                return std::string();
            rest.erase(0, slash);
        }
    }
    std::string path = percentDecoded(rest);
    if (path.find('\0') != std::string::npos)
        return std::string();
    return path;
}

} // namespace zelkcore
