/*
 * Turns the first common profile of a material's effect into flat colours, a shininess, a culling
 * flag and at most one texture. `read` drives it: ShaderElements gathers borrowed pointers to the
 * shading parameters, colourOf and floatOf reduce them to plain numbers, and applyAlpha then folds
 * the transparency into the colours. The diffuse texture goes its own way, through sampler and
 * surface to an image element and on to a native path, which isInsideFolder has to accept before
 * it reaches the result. Nothing is kept between calls, but the DOM document has to stay loaded
 * while a call runs.
 */
#include "Plugins/Collada/CDaeMaterialReader.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Plugins/Collada/CDaeReferenceResolver.h"

#include <dae/daeDatabase.h>
#include <dae/daeURI.h>
#include <dom/domCommon_color_or_texture_type.h>
#include <dom/domCommon_float_or_param_type.h>
#include <dom/domCommon_transparent_type.h>
#include <dom/domEffect.h>
#include <dom/domImage.h>
#include <dom/domInstance_effect.h>
#include <dom/domProfile_COMMON.h>

#include <OgreMath.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace zelkcore {

using namespace ColladaDOM141;

namespace {

namespace fs = std::filesystem;
using Technique = domProfile_COMMON::domTechnique;

// The shading parameters of a common technique, each from the first of its constant, lambert,
// phong and blinn elements that has it.
struct ShaderElements {
    // Borrowed from the DOM, which goes on owning the elements. A null slot means that no shading
    // element carried the parameter; `read` treats that differently from one that is present but
    // holds a texture.
    domCommon_color_or_texture_type* emission = nullptr;
    domCommon_color_or_texture_type* ambient = nullptr;
    domCommon_color_or_texture_type* diffuse = nullptr;
    domCommon_color_or_texture_type* specular = nullptr;
    domCommon_float_or_param_type* shininess = nullptr;
    domCommon_transparent_type* transparent = nullptr;
    domCommon_float_or_param_type* transparency = nullptr;

    // The blocks run in a fixed order and a filled slot is not written again, so the choice is
    // made parameter by parameter: with a diffuse in both lambert and phong, lambert's stays,
    // while phong can still supply the specular.
    explicit ShaderElements(const Technique& technique) {
        const auto take = [](auto& slot, const auto& value) {
            if (!slot && value)
                slot = value.cast();
        };
        // A constant shader has no ambient or diffuse. If nothing else is present those slots stay
        // null, and `read` makes the diffuse black and, derived from it, the ambient too.
        if (const auto& c = technique.getConstant()) {
            take(emission, c->getEmission());
            take(transparent, c->getTransparent());
            take(transparency, c->getTransparency());
        }
        if (const auto& l = technique.getLambert()) {
            take(emission, l->getEmission());
            take(ambient, l->getAmbient());
            take(diffuse, l->getDiffuse());
            take(transparent, l->getTransparent());
            take(transparency, l->getTransparency());
        }
        if (const auto& p = technique.getPhong()) {
            take(emission, p->getEmission());
            take(ambient, p->getAmbient());
            take(diffuse, p->getDiffuse());
            take(specular, p->getSpecular());
            take(shininess, p->getShininess());
            take(transparent, p->getTransparent());
            take(transparency, p->getTransparency());
        }
        if (const auto& b = technique.getBlinn()) {
            take(emission, b->getEmission());
            take(ambient, b->getAmbient());
            take(diffuse, b->getDiffuse());
            take(specular, b->getSpecular());
            take(shininess, b->getShininess());
            take(transparent, b->getTransparent());
            take(transparency, b->getTransparency());
        }
    }
};

// The colour of a colour element; white for none, a texture or a parameter.
Ogre::ColourValue colourOf(const domCommon_color_or_texture_type_complexType* c) {
    // White has alpha 1, so in applyAlpha a transparent element without a usable colour leaves
    // A_ONE opacity to the transparency factor alone.
    if (!c || !c->getColor())
        return Ogre::ColourValue::White;
    const domFx_color_common& numbers = c->getColor()->getValue();
    // The length of the list comes from the file, so it is tested before any indexing: two numbers
    // give white, three give alpha 1, and a fourth is the alpha.
    if (numbers.getCount() < 3)
        return Ogre::ColourValue::White;
    const Ogre::ColourValue colour(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]),
                                   static_cast<float>(numbers[2]),
                                   numbers.getCount() >= 4 ? static_cast<float>(numbers[3]) : 1.0f);
    // A colour that is no number is no colour.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(colour.ptr()[i]))
            return Ogre::ColourValue::White;
    return colour;
}

// The value of a float element; 1 for none or a parameter.
float floatOf(const domCommon_float_or_param_type* f) {
    if (!f || !f->getFloat())
        return 1.0f;
    // A NaN would run on through the products in applyAlpha, so it counts as 1, like a missing
    // value.
    const double value = f->getFloat()->getValue();
    return std::isfinite(value) ? float(value) : 1.0f;
}

// The opacity the transparent colour T and the transparency t give, into the colour's alpha; the
// colour's red, green and blue stay. A_ONE takes T's alpha, RGB_ZERO the luminance of T's red,
// green and blue (zero there is opaque).
void applyAlpha(Ogre::ColourValue& colour, const ShaderElements& shader, bool invert) {
    // Defaults for a shader without a transparent element: the transparency factor alone decides.
    // A factor of 0.25 gives alpha 0.25, or 0.75 when inverted.
    Ogre::ColourValue t = Ogre::ColourValue::White;
    domFx_opaque_enum mode = FX_OPAQUE_ENUM_A_ONE;
    if (shader.transparent) {
        t = colourOf(shader.transparent);
        mode = shader.transparent->getOpaque();
    }
    float factor = floatOf(shader.transparency);
    if (invert)
        factor = 1.0f - factor;
    if (mode == FX_OPAQUE_ENUM_A_ONE) {
        colour.a *= t.a * factor;
    } else if (mode == FX_OPAQUE_ENUM_RGB_ZERO) {
        // The weights add up to 1, so white has luminance 1. T of (0.5, 0.5, 0.5) gives alpha 1 -
        // 0.5 = 0.5 with a factor of 1, and 0.75 with a factor of 0.5.
        const double luminance = 0.212671 * t.r + 0.71516 * t.g + 0.072169 * t.b;
        colour.a *= float(1.0 - luminance * factor);
    }
}

// Takes a null element and answers with an empty string, so callers can pass the outcome of
// getChild straight in without a test between the steps.
std::string textOf(daeElement* element, const char* child) {
    daeElement* found = element ? element->getChild(child) : nullptr;
    return found ? found->getCharData() : std::string();
}

// Exactly the text "1" counts as true; null, empty text and a word such as "true" are false.
bool isTrue(daeElement* element) {
    return element && element->getCharData() == "1";
}

// The texture transform the program's own technique in the texture's extra gives.
void readTransform(domCommon_color_or_texture_type::domTexture& texture, CDaeMaterialReader::Texture& out) {
    // `out` keeps its defaults (no scroll, scale 1, no rotation) when the extra, its technique or
    // the profile name does not fit, so the caller need not ask whether a transform was there.
    daeElement* extra = texture.getChild("extra");
    daeElement* technique = extra ? extra->getChild("technique") : nullptr;
    if (!technique || technique->getAttribute("profile") != "ZELK")
        return;
    // A missing or empty child and a value that is not finite both give the fallback, so one bad
    // entry does not disturb the others.
    const auto number = [&](const char* name, float fallback) {
        const std::string text = textOf(technique, name);
        if (text.empty())
            return fallback;
        const float value = float(std::atof(text.c_str()));
        return std::isfinite(value) ? value : fallback;
    };
    out.scrollU = number("scrollU", 0.0f);
    out.scrollV = number("scrollV", 0.0f);
    out.scaleU = number("scaleU", 1.0f);
    out.scaleV = number("scaleV", 1.0f);
    // The file's angle is in degrees and the result's in radians: 90 becomes about 1.571.
    out.rotation = number("rotateUV", 0.0f) * Ogre::Math::fDeg2Rad;
}

// `near` merely picks the document to search; an element that belongs to no document finds
// nothing.
daeElement* byId(daeElement& near, const std::string& id) {
    daeDocument* document = near.getDocument();
    return document ? CDaeReferenceResolver::elementWithId(id, *document) : nullptr;
}

// The newparam of that sid among the profile's and the effect's.
daeElement* newparamOf(daeElement* profile, const std::string& sid) {
    // Runs at most twice: over the profile's children, then over those of its parent, after which
    // the scope becomes null. A parameter of the profile therefore hides one of the effect with
    // the same sid.
    for (daeElement* scope = profile; scope; scope = scope == profile ? scope->getParentElement() : nullptr) {
        const daeTArray<daeElementRef> children = scope->getChildren();
        for (size_t i = 0; i < children.getCount(); ++i) {
            daeElement* child = children[i].cast();
            if (child && std::string(child->getElementName()) == "newparam" && child->getAttribute("sid") == sid)
                return child;
        }
    }
    return nullptr;
}

// The image a texture names: through a sampler and its surface, or directly by id; `imageId` is
// the id it was looked for by.
domImage* imageOf(daeElement* profile, domCommon_color_or_texture_type::domTexture& texture, std::string& imageId) {
    // Handed back even when the lookup fails, since `read` names it in its message.
    imageId = texture.getTexture() ? texture.getTexture() : "";
    // The newparam with the texture's name holds a sampler2D, whose source is the sid of a second
    // newparam, and that one's surface names the image in init_from. Without a newparam of that
    // name, the attribute itself serves as the image's id.
    if (daeElement* sampler = newparamOf(profile, imageId)) {
        const std::string surfaceName = textOf(sampler->getChild("sampler2D"), "source");
        daeElement* surface = newparamOf(profile, surfaceName);
        // A sampler whose surface is missing leaves the id empty; it does not fall back to the
        // texture's name.
        imageId = surface ? textOf(surface->getChild("surface"), "init_from") : std::string();
    }
    // An element with that id which is not an image becomes null in the cast.
    return daeSafeCast<domImage>(byId(texture, imageId));
}

} // namespace

// Values up to 1 count as a fraction of the range and larger ones are capped: 0.5 gives 64, 1
// gives 128, and 20 gives 128 as well.
float CDaeMaterialReader::shininessOf(float value) {
    return value > 1.0f ? 128.0f : value * 128.0f;
}

// Needs a yes for both the normalised spelling and the canonical path, and takes an error from the
// file system as a no. A file that does not exist can still pass, since weakly_canonical accepts a
// missing tail, so `read` tests for the file itself.
bool CDaeMaterialReader::isInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty())
        return false;
    const auto inside = [](const fs::path& file, const fs::path& root) {
        auto f = file.begin();
        for (auto r = root.begin(); r != root.end(); ++r, ++f) {
            if (r->empty())
                continue;
            // Whole components are compared, not characters, so "/models/car2/a.png" is not inside
            // "/models/car".
            if (f == file.end() || *f != *r)
                return false;
        }
        return f != file.end() && !f->empty();
    };
    // As written first, so that a path elsewhere is refused without the file system being asked
    // about it; then with the links resolved, which may lead out again.
    std::error_code error;
    const fs::path written = fs::absolute(path, error).lexically_normal();
    // The first error is looked at before the second call, because a successful call clears the
    // error code and would hide it.
    const fs::path writtenRoot = error ? fs::path() : fs::absolute(folder, error).lexically_normal();
    if (error || !inside(written, writtenRoot))
        return false;
    const fs::path file = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path root = fs::weakly_canonical(folder, error);
    return !error && inside(file, root);
}

std::shared_ptr<OgreXMLWriter::Material> CDaeMaterialReader::read(domMaterial& material, const Context& context,
                                                                  bool doubleSided, Texture* textureOut) {
    if (!material.getInstance_effect())
        return nullptr;
    // A URL that does not resolve and one that names something other than an effect end alike, as
    // null.
    domEffect* effect = daeSafeCast<domEffect>(material.getInstance_effect()->getUrl().getElement().cast());
    if (!effect)
        return nullptr;
    for (size_t i = 0; i < effect->getFx_profile_abstract_array().getCount(); ++i) {
        auto* profile = daeSafeCast<domProfile_COMMON>(effect->getFx_profile_abstract_array()[i].cast());
        if (!profile)
            continue;
        // The first common profile decides: without a technique it ends the search, and a later
        // common profile is not tried.
        if (!profile->getTechnique())
            return nullptr;
        Technique& technique = *profile->getTechnique();
        const ShaderElements shader(technique);

        // An empty name counts as missing and the id steps in. With neither, `name` stays null,
        // which is why the messages below test it again.
        const char* name = material.getName() && *material.getName() ? material.getName() : material.getId();
        auto result = std::make_shared<OgreXMLWriter::Material>(name ? name : "");
        // Absent and textured differ here: no diffuse element gives black, while one that holds a
        // texture gives white through colourOf.
        result->diffuse = shader.diffuse ? colourOf(shader.diffuse) : Ogre::ColourValue::Black;
        result->emissive = shader.emission ? colourOf(shader.emission) : Ogre::ColourValue::Black;
        // Derived from the diffuse, which therefore has to be set first: a diffuse red of 0.5
        // gives an ambient red of 0.4.
        result->ambient = shader.ambient ? colourOf(shader.ambient)
                                         : Ogre::ColourValue(0.8f * result->diffuse.r, 0.8f * result->diffuse.g,
                                                             0.8f * result->diffuse.b, 1.0f);
        result->specular = shader.specular ? colourOf(shader.specular) : Ogre::ColourValue::Black;
        result->shininess = shininessOf(shader.shininess ? floatOf(shader.shininess) : 1.0f);
        // Matched as a substring, so further text around the tool's name does not matter. For
        // these files applyAlpha reads a transparency of 0.25 as 0.75.
        const bool invert = context.authoringTool.find("Google SketchUp 6") != std::string::npos ||
                            context.authoringTool.find("Google SketchUp 7") != std::string::npos;
        // Opacity is what the transparent colour and the transparency say: a colour's own alpha
        // makes nothing see-through.
        for (Ogre::ColourValue* colour : {&result->ambient, &result->diffuse, &result->specular, &result->emissive}) {
            // applyAlpha multiplies into the alpha, so it has to start from 1; a diffuse written
            // with alpha 0.5 would otherwise come out at half the opacity of the other colours.
            colour->a = 1.0f;
            applyAlpha(*colour, shader, invert);
        }
        result->noCulling = doubleSided || isTrue(profile->getDescendant("double_sided")) ||
                            isTrue(technique.getDescendant("doubleSided"));

        if (shader.diffuse && shader.diffuse->getTexture()) {
            // The paths start empty and stay so when the image is missing, and isInsideFolder
            // refuses an empty path.
            Texture texture;
            readTransform(*shader.diffuse->getTexture(), texture);
            std::string imageId;
            domImage* image = imageOf(profile, *shader.diffuse->getTexture(), imageId);
            if (!image)
                CXLogMessage(0, "COLLADA material '%s': its texture's picture '%s' is not in the document",
                             name ? name : "", CDaeReferenceResolver::percentDecoded(imageId).c_str());
            if (image && image->getId() && image->getInit_from()) {
                // Both as native paths with every escape decoded: a folder whose name holds a
                // brace, "#", "%" or a letter outside ASCII is escaped in the resolved URI.
                const daeURI& uri = image->getInit_from()->getValue();
                texture.resolvedPath = CDaeReferenceResolver::nativePathOf(uri.str());
                texture.writtenPath = CDaeReferenceResolver::nativePathOf(uri.originalStr());
            }
            // Without any allowed folder no texture is taken, and no message about the folder is
            // logged either.
            bool allowed = false;
            for (const std::string& folder : context.allowedFolders)
                allowed = allowed || isInsideFolder(texture.resolvedPath, folder);
            std::error_code error;
            // The overload with an error code does not throw; a failed query and a directory both
            // count as not found.
            if (allowed && !fs::is_regular_file(texture.resolvedPath, error)) {
                CXLogMessage(0, "COLLADA material '%s': texture %s not found", name ? name : "",
                             texture.resolvedPath.c_str());
            } else if (allowed) {
                // The transform is copied only together with an accepted path, so a refused
                // picture leaves the result's texture fields alone.
                result->texturePath = texture.resolvedPath;
                result->textureScrollU = texture.scrollU;
                result->textureScrollV = texture.scrollV;
                result->textureScaleU = texture.scaleU;
                result->textureScaleV = texture.scaleV;
                result->textureRotation = texture.rotation;
            } else if (!context.allowedFolders.empty() && !texture.writtenPath.empty()) {
                CXLogMessage(0, "COLLADA material '%s': texture %s lies outside the model's folder and is not read",
                             name ? name : "", texture.writtenPath.c_str());
            }
            // Without a diffuse texture this is not reached, and the caller's object keeps what it
            // held.
            if (textureOut)
                *textureOut = texture;
        }
        return result;
    }
    return nullptr;
}

} // namespace zelkcore
