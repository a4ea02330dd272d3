// Materials made from pictures: sprites standing in the model, and the test whether a picture
// has transparent pixels.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreImage.h>
#include <OgreStringConverter.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgrePixelFormat.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Core/Materials/CMaterialAttributes.h"

namespace zelkcore {

namespace {
const char* const SPRITE_MATERIAL_NAME = "fx/alpha_blended_sprite";
}

// Answers by exclusion: a path without a usable extension, a JPEG, unreadable data or an
// undecodable picture all give false. Only a decoded picture with an alpha channel gets its pixels
// looked at. createMaterialForSprite picks blending and depth writing from this answer, so a
// failure here yields an opaque sprite.
bool CMaterialOrganizer::isTextureTransparent(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // The dot must belong to the file name and have something after it. In "dir.v2/wood" the dot
    // is at 3 and the slash at 6, so the dot is part of a folder name and the result is false;
    // "wood." fails because nothing follows the dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return false;
    const std::string extension = path.substr(dot + 1);
    // JPEG has no alpha channel, so the file need not be read at all.
    if (extension == "jpg" || extension == "jpeg")
        return false;
    const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    if (!data || data->length() == 0)
        return false;
    Ogre::Image image;
    // The file's own signature decides its format first: a name may lie about it.
    std::string type = extension;
    Ogre::StringUtil::toLowerCase(type);
    bool loaded = false;
    for (const std::string& candidate : {std::string(), type}) {
        try {
            // Each attempt gets a fresh stream, since a failed load may have moved the read
            // position. The stream is read-only and does not free the buffer on close: the bytes
            // still belong to data, which must outlive it.
            Ogre::DataStreamPtr stream(
                new Ogre::MemoryDataStream(const_cast<void*>(data->bytes()), data->length(), false, true));
            image.load(stream, candidate);
            loaded = true;
            break;
        } catch (const Ogre::Exception&) {
        }
    }
    if (!loaded)
        return false;
    if (!image.getHasAlpha())
        return false;
    // getColourAt cannot read block-compressed pixels, and the loop below covers just one slice of
    // one face. For such pictures, having an alpha channel is enough to count as transparent.
    if (Ogre::PixelUtil::isCompressed(image.getFormat()) || image.getDepth() > 1 || image.getNumFaces() > 1)
        return true;
    for (uint32_t y = 0; y < image.getHeight(); ++y)
        for (uint32_t x = 0; x < image.getWidth(); ++x)
            if (image.getColourAt(x, y, 0).a < 0.5f)
                return true;
    return false;
}

Ogre::MaterialPtr CMaterialOrganizer::createMaterialForSprite(const std::string& textureName,
                                                              const std::string& displayName) {
    if (textureName.empty() || !Ogre::MaterialManager::getSingletonPtr())
        return Ogre::MaterialPtr();
    CXOgreLockGuard lock;
    const std::string id = IfcGloballyUniqueId::generateGUID();
    const Ogre::MaterialPtr base = Ogre::MaterialManager::getSingleton().getByName(
        SPRITE_MATERIAL_NAME, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    // The clone takes over the techniques and passes of the base, so this check is what makes
    // getTechnique(0)->getPass(0) valid further down.
    if (!base || base->getNumTechniques() == 0 || base->getTechnique(0)->getNumPasses() == 0)
        return Ogre::MaterialPtr();
    // Working on a clone leaves the shared base unchanged for the next sprite. The generated id
    // serves as material name and as script file name.
    const Ogre::MaterialPtr material = base->clone(id);
    CMaterialAttributes attributes;
    attributes.m_fullNames = trimAndQuoteString("Imported/" + displayName);
    CMaterialAttributes::set(material.get(), attributes);

    // The picture is looked up in the temporary texture folder, so it has to be there before this
    // call for its transparency to be noticed.
    const bool transparent =
        isTextureTransparent(CResourceLocator::constructTempUserPath(CResourceLocator::Textures, textureName));
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    Ogre::TextureUnitState* unit =
        pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : pass->createTextureUnitState();
    unit->setTextureName(textureName, Ogre::TEX_TYPE_2D);
    // Clamping keeps filtering from blending in colour from the opposite edge of the picture.
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    unit->setTextureScale(1.0f, 1.0f);
    if (transparent) {
        markTextureUnitAlpha(*unit, true);
        material->setTransparencyCastsShadows(true);
    }
    // Blending and depth writing are set in both cases, overriding what the clone inherited. A
    // transparent sprite must not write depth, or its see-through parts would hide things drawn
    // later behind it.
    pass->setSceneBlending(transparent ? Ogre::SBT_TRANSPARENT_ALPHA : Ogre::SBT_REPLACE);
    pass->setDepthWriteEnabled(!transparent);

    std::string script;
    // Exported after the last change to the pass, so the script holds the final state. If the
    // export fails, no file is written but the material is still registered and returned.
    if (exportMaterialToString(material, script)) {
        const std::string path =
            CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, id + ".zelk_material");
        CXFileManager::createDirectoryAtPath(CXFileManager::stringByDeletingLastPathComponent(path), true);
        CXFileManager::writeToFileAtomically(path.c_str(), script.data(), script.size());
    }
    // The origin is a bare file name without a folder. createMaterialFromTexture joins it to the
    // user or temporary script folder to find the file.
    material->_notifyOrigin(id + ".zelk_material");
    addMaterialToLibrary(material);
    return material;
}

// Returns true with id and fullName filled, or false with both empty. restored becomes true only
// when a temporary material's files are in permanent place.
bool CMaterialOrganizer::createMaterialFromTexture(const std::string& texturePath, const std::string& category,
                                                   std::string& id, std::string& fullName, bool checkTemp,
                                                   bool& restored, bool& reused) {
    restored = false;
    reused = false;
    id.clear();
    fullName.clear();
    if (texturePath.empty() || category.empty())
        return false;
    const std::string name = CXFileManager::lastPathComponent(texturePath);
    OgreXMLWriter::Material description(name);
    description.texturePath = texturePath;
    const Ogre::MaterialPtr material = description.toNative(true, true, category, reused);
    if (!material)
        return false;
    if (checkTemp && isImportedTempMaterial(material->getName())) {
        // A material kept by an undo history: its script and texture become permanent again.
        const std::string textureUser = CResourceLocator::constructUserPath(CResourceLocator::Textures, texturePath);
        const std::string textureTemp = CResourceLocator::constructTempUserPath(CResourceLocator::Textures, texturePath);
        // Both checks come before the first move, so a missing texture or script ends the call
        // with the files untouched.
        if (!CXFileManager::fileExistsAtPath(textureUser) && !CXFileManager::fileExistsAtPath(textureTemp))
            return false;
        const std::string scriptUser =
            CResourceLocator::constructUserPath(CResourceLocator::MaterialScripts, material->getOrigin());
        const std::string scriptTemp =
            CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, material->getOrigin());
        if (!CXFileManager::fileExistsAtPath(scriptTemp))
            return false;
        CXFileManager::createParentDirectoryForPath(scriptUser);
        const bool scriptMoved = CXFileManager::moveItemAtPathToPath(scriptTemp, scriptUser);
        // A texture already in the permanent folder counts as moved, and a temporary copy is then
        // left alone.
        bool textureMoved = CXFileManager::fileExistsAtPath(textureUser);
        if (!textureMoved)
            textureMoved = CXFileManager::createParentDirectoryForPath(textureUser) &&
                           CXFileManager::moveItemAtPathToPath(textureTemp, textureUser);
        // Puts the script back when the texture could not follow, so that a later call finds it in
        // the temporary folder again.
        if (!textureMoved && scriptMoved)
            CXFileManager::moveItemAtPathToPath(scriptUser, scriptTemp);
        restored = scriptMoved && textureMoved;
        if (!restored)
            return false;
    }
    id = material->getName();
    // For "photos/oak.png" in category "Wood" this gives "Wood/oak.png": the folder is dropped,
    // the extension stays.
    fullName = category + "/" + name;
    return true;
}

} // namespace zelkcore
