#pragma once

#include <dae/daeURI.h>

#include <string>

class DAE;
class daeDocument;
class daeElement;

namespace zelkcore {

// Resolves a COLLADA document's references ("#id") within the document that holds them and
// nowhere else: a reference to another file, a raw data file or the network gives nothing, so
// that a model never makes the import read a file beside or outside it. The id is matched by its
// text as written (an id may hold spaces or characters an XML entity wrote), encoded as the
// importer encodes ids.
// It replaces collada-dom's own resolvers, which load the documents that references name.
class CDaeReferenceResolver : public daeURIResolver {
public:
    explicit CDaeReferenceResolver(DAE& dae);

    // Takes collada-dom's resolvers out of the DAE object and puts one of these in their place; the
    // DAE object owns it.
    static CDaeReferenceResolver& installIn(DAE& dae);

    daeElement* resolveElement(const daeURI& uri) override;
    // The first reference this resolver was asked for that named nothing of its document, as
    // written (with the importer's escapes); empty for none. It tells a refused import's reason.
    const std::string& firstUnfollowed() const { return m_firstUnfollowed; }
    daeString getName() override { return "SameDocumentResolver"; }

    // The element the reference text names in the document: "#id", or "name.dae#id" when it names
    // the document itself; null for any other reference.
    static daeElement* elementOf(const std::string& reference, daeDocument& document);

    // A "file:" URI of an absolute native path, every byte other than letters, digits, "-._~/"
    // percent-encoded, which collada-dom's own conversion leaves raw (braces, "#", "%", non-ASCII
    // letters), so that references relative to the document resolve.
    static std::string fileUriOf(const std::string& nativePath);
    // The id with every byte a URI fragment may not hold raw percent-encoded (white space, "<",
    // "%", letters outside ASCII...), as the importer writes ids and the references to them
    // before collada-dom reads them: collada-dom keeps only an id's first word and drops a
    // reference it cannot parse.
    static std::string idEncoded(const std::string& id);
    // The element of that id in the document: the id as given, or as `idEncoded` writes it (of
    // the id with its escapes decoded); null for none.
    static daeElement* elementWithId(const std::string& id, daeDocument& document);
    // The text with its "%XX" escapes decoded; a broken escape is kept as written.
    static std::string percentDecoded(const std::string& text);
    // The native path of a resolved URI text of the "file" scheme, or of a relative reference;
    // empty for another scheme or a path holding a zero byte.
    static std::string nativePathOf(const std::string& uri);

private:
    std::string m_firstUnfollowed;
};

} // namespace zelkcore
