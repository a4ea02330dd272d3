// The lighting schemes: techniques the catalog builds when the engine draws a material under a
// scheme it lacks, the pass conversions behind them, and our GPU programs on the real GL driver.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <OgreHighLevelGpuProgram.h>
#include <OgreRenderWindow.h>
#include <RenderSystems/GL/OgreGLContext.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Support/EngineSuite.h"

using zelkcore::CGlobals;
using zelkcore::CMaterialOrganizer;
using zelkcore::CMaterialUtils;

namespace {

using LightingSchemes = quillotest::EngineSuite;

int s_materialCount = 0;

// A fresh one-pass material of the content group: lit, opaque, receiving shadows.
Ogre::MaterialPtr makeMaterial(const std::string& group = CGlobals::getContentGroupName()) {
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(
        "LightingSchemesTest/" + std::to_string(++s_materialCount), group);
    material->getTechnique(0)->getPass(0)->setLightingEnabled(true);
    material->getTechnique(0)->getPass(0)->setSpecular(0.5f, 0.5f, 0.5f, 1.0f);
    return material;
}

Ogre::TextureUnitState* addUnit(Ogre::Pass* pass, const std::string& name = "Reflection.png") {
    return pass->createTextureUnitState(name);
}

Ogre::Technique* build(Ogre::MaterialPtr& material, unsigned short scheme) {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    return organizer->handleSchemeNotFound(scheme, CMaterialOrganizer::m_saMaterialSchemeNames[scheme],
                                           material.get(), 0, nullptr);
}

std::string programs(const Ogre::Pass* pass) {
    return pass->getVertexProgramName() + " " + pass->getFragmentProgramName();
}

// ---- GLSL compile and link, from the sources and defines the program script declares ----

std::string sourceWithDefines(const Ogre::HighLevelGpuProgramPtr& program) {
    const Ogre::DataStreamPtr stream =
        Ogre::ResourceGroupManager::getSingleton().openResource(program->getSourceFile(), program->getGroup());
    std::string source = stream->getAsString();
    std::string defines;
    for (const std::string& define : Ogre::StringUtil::split(program->getParameter("preprocessor_defines"), ",;")) {
        if (define.empty())
            continue;
        const size_t equals = define.find('=');
        defines += "#define " + (equals == std::string::npos ? define : define.substr(0, equals) + " " +
                                                                           define.substr(equals + 1)) + "\n";
    }
    const size_t lineEnd = source.find('\n');
    return source.substr(0, lineEnd + 1) + defines + source.substr(lineEnd + 1);
}

GLuint compileShader(GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
    }
    return ok ? shader : 0;
}

bool linkPair(GLuint vertex, GLuint fragment, std::string& log) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        log = buffer;
    }
    glDeleteProgram(program);
    return ok;
}

// Every single-pass program name the fixed-function conversion can produce.
const char* const kSinglePassPrefixes[] = {"FFPDirLighting_1pass1light_", "FFPNoLighting_1pass_",
                                           "FFPNoLighting_na1pass_"};
const char* const kSinglePassVertexSuffixes[] = {
    "VS", "txt0_VS", "txt0nm_VS", "txt0_ar_VS", "txt0nm_ar_VS", "txt0sphere_VS", "txt0proj_VS",
    "txt0_txt1sphere_VS", "txt0nm_txt1sphere_VS", "txt0_txt1proj_VS", "txt0nm_txt1proj_VS"};
const char* const kSinglePassFragmentSuffixes[] = {
    "PS", "txt0mod_PS", "txt0mod2_PS", "txt0mod_ar_PS", "txt0sphereman_PS", "txt0spheremod2_PS",
    "txt0sphereadd_PS", "txt0spheremod_PS", "txt0projman_PS", "txt0projmod2_PS", "txt0projadd_PS",
    "txt0projmod_PS", "txt0mod_txt1sphereman_PS", "txt0mod_txt1sphereadd_PS", "txt0mod_txt1spheremod_PS",
    "txt0mod2_txt1sphereman_PS", "txt0mod2_txt1sphereadd_PS", "txt0mod2_txt1spheremod_PS",
    "txt0mod_txt1projman_PS", "txt0mod_txt1projadd_PS", "txt0mod2_txt1projman_PS", "txt0mod2_txt1projadd_PS"};

} // namespace

TEST_F(LightingSchemes, theSixSchemesHoldTheEngineIndicesOfTheTable) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (unsigned short i = 0; i < CMaterialOrganizer::kSchemeCount; ++i) {
        EXPECT_STREQ(CMaterialOrganizer::getViewportSchemeName(i), CMaterialOrganizer::m_saMaterialSchemeNames[i]);
        EXPECT_EQ(materials._getSchemeIndex(CMaterialOrganizer::m_saMaterialSchemeNames[i]), i);
    }
    EXPECT_STREQ(CMaterialOrganizer::getViewportSchemeName(6), "Default");
    EXPECT_STREQ(CMaterialOrganizer::getViewportSchemeName(-1), "Default");
}

TEST_F(LightingSchemes, everyProgramNameCompilesAndLinksOnTheDriver) {
    // The driver's own compiler and linker, in the engine's context.
    Ogre::RenderWindow* window = zelkcore::CView3DResourcer::getFirst3DRenderWindow();
    ASSERT_TRUE(window);
    Ogre::GLContext* context = nullptr;
    window->getCustomAttribute("GLCONTEXT", &context);
    ASSERT_TRUE(context);
    context->setCurrent();
    Ogre::HighLevelGpuProgramManager& manager = Ogre::HighLevelGpuProgramManager::getSingleton();
    std::map<std::string, GLuint> shaders;
    auto shaderOf = [&](const std::string& name, GLenum kind) -> GLuint {
        const auto found = shaders.find(name);
        if (found != shaders.end())
            return found->second;
        const Ogre::HighLevelGpuProgramPtr program =
            manager.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        EXPECT_TRUE(program) << name << " is not declared";
        if (!program)
            return shaders[name] = 0;
        program->load();
        EXPECT_FALSE(program->hasCompileError()) << name;
        std::string log;
        const GLuint shader = compileShader(kind, sourceWithDefines(program), log);
        EXPECT_NE(shader, 0u) << name << ": " << log;
        return shaders[name] = shader;
    };
    auto expectLinks = [&](const std::string& vertex, const std::string& fragment) {
        const GLuint v = shaderOf(vertex, GL_VERTEX_SHADER);
        const GLuint f = shaderOf(fragment, GL_FRAGMENT_SHADER);
        std::string log;
        if (v && f) {
            EXPECT_TRUE(linkPair(v, f, log)) << vertex << " + " << fragment << ": " << log;
        }
    };
    for (const char* prefix : kSinglePassPrefixes)
        for (const char* vertex : kSinglePassVertexSuffixes)
            for (const char* fragment : kSinglePassFragmentSuffixes)
                expectLinks(std::string(prefix) + vertex, std::string(prefix) + fragment);
    const char* const* vertexTables[] = {CMaterialOrganizer::m_saPointLightingSchemeVSPrograms,
                                         CMaterialOrganizer::m_saDirLightingSchemeVSPrograms,
                                         CMaterialOrganizer::m_saSpotLightingSchemeVSPrograms};
    const char* const* fragmentTables[] = {CMaterialOrganizer::m_saPointLightingSchemeFSPrograms,
                                           CMaterialOrganizer::m_saDirLightingSchemeFSPrograms,
                                           CMaterialOrganizer::m_saSpotLightingSchemeFSPrograms};
    std::set<std::string> perLight;
    for (int table = 0; table < 3; ++table)
        for (int index = 0; index < 18; ++index) {
            EXPECT_EQ(index % 6 == 5, *vertexTables[table][index] == '\0') << index;
            EXPECT_STREQ(vertexTables[table][index - index % 6], vertexTables[table][index - index % 6 + 1]);
            if (index % 6 == 5)
                continue;
            expectLinks(vertexTables[table][index], fragmentTables[table][index]);
            perLight.insert(vertexTables[table][index]);
            perLight.insert(fragmentTables[table][index]);
        }
    EXPECT_EQ(perLight.size(), 60u);
    // The shadow casters of texture shadows, one vertex program per kind of light.
    for (const char* caster : {"ShadowMapCaster/DirectionalCasterVS", "ShadowMapCaster/SpotCasterVS",
                               "ShadowMapCaster/ParaboloidCasterVS"})
        expectLinks(caster, "ShadowMapCaster/CasterPS");
    // The fold of a cube map onto a paraboloid shadow map.
    expectLinks("ShadowMapCaster/CubeToDpsmVS", "ShadowMapCaster/CubeToDpsmPS");
    // The two passes of the shadow maps' blur.
    for (const char* blur : {"ShadowMap/VSM/BlurAcrossPS", "ShadowMap/VSM/BlurDownPS"})
        expectLinks("ShadowMap/VSM/BlurVS", blur);
    for (const auto& entry : shaders)
        if (entry.second)
            glDeleteShader(entry.second);
}

TEST_F(LightingSchemes, aPassBecomesProgramsByItsTextureSetUp) {
    struct Case {
        const char* what;
        std::function<void(Ogre::Pass*)> setUp;
        bool forceUnlit;
        const char* expected;
        bool supported;
    };
    const std::vector<Case> cases = {
        {"lit", [](Ogre::Pass*) {}, false, "FFPDirLighting_1pass1light_VS FFPDirLighting_1pass1light_PS", true},
        {"unlit, black self-illumination", [](Ogre::Pass* p) { p->setLightingEnabled(false); }, false,
         "FFPNoLighting_1pass_VS FFPNoLighting_1pass_PS", true},
        {"unlit, white self-illumination",
         [](Ogre::Pass* p) {
             p->setLightingEnabled(false);
             p->setSelfIllumination(Ogre::ColourValue::White);
         },
         false, "FFPNoLighting_na1pass_VS FFPNoLighting_na1pass_PS", true},
        {"forced unlit, alpha rejection",
         [](Ogre::Pass* p) {
             p->setSelfIllumination(Ogre::ColourValue::White);
             p->setAlphaRejectSettings(Ogre::CMPF_GREATER, 128);
             addUnit(p);
             addUnit(p);
         },
         true, "FFPNoLighting_1pass_txt0nm_ar_VS FFPNoLighting_1pass_txt0mod_ar_PS", true},
        {"one unit, doubled", [](Ogre::Pass* p) { addUnit(p)->setColourOperation(Ogre::LBO_MODULATE);
                                                   p->getTextureUnitState(0)->setColourOperationEx(Ogre::LBX_MODULATE_X2); },
         false, "FFPDirLighting_1pass1light_txt0nm_VS FFPDirLighting_1pass1light_txt0mod2_PS", true},
        {"one unit, scaled", [](Ogre::Pass* p) { addUnit(p)->setTextureScale(2, 2); }, false,
         "FFPDirLighting_1pass1light_txt0_VS FFPDirLighting_1pass1light_txt0mod_PS", true},
        {"one sphere map, added",
         [](Ogre::Pass* p) {
             Ogre::TextureUnitState* u = addUnit(p);
             u->setEnvironmentMap(true, Ogre::TextureUnitState::ENV_CURVED);
             u->setColourOperationEx(Ogre::LBX_ADD);
         },
         false, "FFPDirLighting_1pass1light_txt0sphere_VS FFPDirLighting_1pass1light_txt0sphereadd_PS", true},
        {"one planar map", [](Ogre::Pass* p) { addUnit(p)->setEnvironmentMap(true, Ogre::TextureUnitState::ENV_PLANAR); },
         false, "FFPDirLighting_1pass1light_txt0_VS FFPDirLighting_1pass1light_txt0mod_PS", false},
        {"texture and reflection",
         [](Ogre::Pass* p) {
             addUnit(p, "a.png");
             Ogre::TextureUnitState* r = addUnit(p);
             r->setName("Reflection");
             r->setColourOperationEx(Ogre::LBX_BLEND_MANUAL, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT,
                                     Ogre::ColourValue::White, Ogre::ColourValue::White, 0.3);
         },
         false, "FFPDirLighting_1pass1light_txt0nm_txt1proj_VS FFPDirLighting_1pass1light_txt0mod_txt1projman_PS",
         true},
        {"texture and a curved map",
         [](Ogre::Pass* p) {
             addUnit(p, "a.png");
             addUnit(p)->setEnvironmentMap(true, Ogre::TextureUnitState::ENV_CURVED);
         },
         false, "FFPDirLighting_1pass1light_txt0nm_txt1sphere_VS FFPDirLighting_1pass1light_txt0mod_txt1spheremod_PS",
         true},
        {"three units",
         [](Ogre::Pass* p) {
             addUnit(p);
             addUnit(p);
             addUnit(p);
         },
         false, "FFPDirLighting_1pass1light_VS FFPDirLighting_1pass1light_PS", false},
        {"alpha blend type",
         [](Ogre::Pass* p) { addUnit(p)->setAlphaOperation(Ogre::LBX_MODULATE_X2); p->getTextureUnitState(0)->setColourOperationEx(Ogre::LBX_MODULATE_X2);
             Ogre::LayerBlendModeEx& mode = const_cast<Ogre::LayerBlendModeEx&>(p->getTextureUnitState(0)->getColourBlendMode());
             mode.blendType = Ogre::LBT_ALPHA; },
         false, "FFPDirLighting_1pass1light_txt0nm_VS FFPDirLighting_1pass1light_txt0mod_PS", true},
    };
    for (const Case& c : cases) {
        const Ogre::MaterialPtr material = makeMaterial();
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        c.setUp(pass);
        EXPECT_EQ(CMaterialOrganizer::setFFPtoPass(pass, material.get(), c.forceUnlit, false), c.supported) << c.what;
        EXPECT_EQ(programs(pass), c.expected) << c.what;
    }
    // A manual blend writes its factor into the fragment program's constant.
    const Ogre::MaterialPtr material = makeMaterial();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    Ogre::TextureUnitState* unit = addUnit(pass);
    unit->setProjectiveTexturing(true);
    unit->setColourOperationEx(Ogre::LBX_BLEND_MANUAL, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT, Ogre::ColourValue::White,
                               Ogre::ColourValue::White, 0.25);
    CMaterialOrganizer::setFFPtoPass(pass, material.get(), false, false);
    EXPECT_EQ(programs(pass), "FFPDirLighting_1pass1light_txt0proj_VS FFPDirLighting_1pass1light_txt0projman_PS");
    const Ogre::GpuConstantDefinition& factor =
        pass->getFragmentProgramParameters()->getConstantDefinition("blend_factor0");
    EXPECT_FLOAT_EQ(*pass->getFragmentProgramParameters()->getFloatPointer(factor.physicalIndex), 0.25f);
}

TEST_F(LightingSchemes, aLitOpaquePassSplitsIntoAmbientPerLightAndDecalPasses) {
    Ogre::MaterialPtr plain = makeMaterial();
    Ogre::Technique* technique = build(plain, 1);
    ASSERT_TRUE(technique);
    EXPECT_EQ(technique->getSchemeName(), "pp_lighting");
    ASSERT_EQ(technique->getNumPasses(), 4u);
    EXPECT_EQ(programs(technique->getPass(0)), "FFPNoLighting_1pass_VS FFPNoLighting_1pass_PS");
    EXPECT_EQ(programs(technique->getPass(1)), "LightingPointVS LightingPointPS");
    EXPECT_EQ(programs(technique->getPass(2)), "LightingDirectionalVS LightingDirectionalPS");
    EXPECT_EQ(programs(technique->getPass(3)), "LightingSpotVS LightingSpotPS");
    EXPECT_EQ(technique->getPass(1)->getOnlyLightType(), Ogre::Light::LT_POINT);
    EXPECT_EQ(technique->getPass(3)->getIlluminationStage(), Ogre::IS_PER_LIGHT);
    EXPECT_FALSE(technique->getPass(1)->getDepthWriteEnabled());

    Ogre::MaterialPtr textured = makeMaterial();
    textured->getTechnique(0)->getPass(0)->setSelfIllumination(Ogre::ColourValue::White);
    addUnit(textured->getTechnique(0)->getPass(0));
    technique = build(textured, 1);
    ASSERT_TRUE(technique);
    ASSERT_EQ(technique->getNumPasses(), 5u);
    for (unsigned short i = 0; i < 5; ++i)
        EXPECT_EQ(technique->getPass(i)->getName(), std::to_string(i));
    EXPECT_EQ(programs(technique->getPass(0)), "FFPNoLighting_na1pass_VS FFPNoLighting_na1pass_PS");
    EXPECT_EQ(programs(technique->getPass(4)), "FFPNoLighting_na1pass_txt0nm_VS FFPNoLighting_na1pass_txt0mod_PS");
    EXPECT_EQ(technique->getPass(4)->getIlluminationStage(), Ogre::IS_DECAL);
    EXPECT_EQ(technique->getPass(1)->getNumTextureUnitStates(), 0u);

    // No specular under scheme 3 takes the next column; scheme 2 never looks.
    Ogre::MaterialPtr dull = makeMaterial();
    dull->getTechnique(0)->getPass(0)->setSpecular(0.003f, 0.003f, 0.003f, 1.0f);
    technique = build(dull, 3);
    ASSERT_TRUE(technique);
    EXPECT_EQ(technique->getPass(1)->getVertexProgramName(), "shadowReceiverPointLight_nospecular_vs");
    Ogre::MaterialPtr shiny = makeMaterial();
    technique = build(shiny, 2);
    ASSERT_TRUE(technique);
    EXPECT_EQ(technique->getPass(1)->getVertexProgramName(), "LightingPointNoSpecularVS");

    // Alpha rejection through a plain unit takes the rows without a texture matrix.
    Ogre::MaterialPtr holes = makeMaterial();
    Ogre::Pass* pass = holes->getTechnique(0)->getPass(0);
    pass->setAlphaRejectSettings(Ogre::CMPF_GREATER_EQUAL, 128);
    addUnit(pass);
    technique = build(holes, 1);
    ASSERT_TRUE(technique);
    EXPECT_EQ(programs(technique->getPass(1)), "LightingPoint_txt0nm_ar_VS LightingPoint_txt0_ar_PS");
    EXPECT_EQ(technique->getPass(0)->getTextureUnitState(0)->getColourBlendMode().operation, Ogre::LBX_SOURCE1);
}

TEST_F(LightingSchemes, singlePassOrNoTechniqueWhereTheSplitDoesNotApply) {
    struct Case {
        const char* what;
        std::function<void(Ogre::MaterialPtr&)> setUp;
        unsigned short scheme;
        int passes; // -1: no technique
    };
    const std::vector<Case> cases = {
        {"scheme 5", [](Ogre::MaterialPtr&) {}, 5, 1},
        {"ambient alpha 0.99",
         [](Ogre::MaterialPtr& m) {
             Ogre::Pass* p = m->getTechnique(0)->getPass(0);
             p->setAmbient(Ogre::ColourValue(1, 1, 1, 0.99f));
             p->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
         },
         1, 1},
        {"no shadows received", [](Ogre::MaterialPtr& m) { m->setReceiveShadows(false); }, 1, 1},
        {"an unlit pass", [](Ogre::MaterialPtr& m) { m->setLightingEnabled(false); }, 1, 1},
        {"index above 5", [](Ogre::MaterialPtr&) {}, 6, -1},
        {"a unit painting a fixed colour",
         [](Ogre::MaterialPtr& m) {
             m->getTechnique(0)->getPass(0)->createTextureUnitState()->setColourOperationEx(
                 Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, Ogre::ColourValue::Red);
         },
         1, -1},
        {"own programs in every pass, outside the catalog",
         [](Ogre::MaterialPtr& m) {
             m = Ogre::MaterialManager::getSingleton().create("LightingSchemesTest/own" + std::to_string(++s_materialCount),
                                                              Ogre::RGN_DEFAULT);
             m->getTechnique(0)->getPass(0)->setVertexProgram("LightingPointVS");
             m->getTechnique(0)->getPass(0)->setFragmentProgram("LightingPointPS");
         },
         1, -1},
    };
    for (const Case& c : cases) {
        Ogre::MaterialPtr material = makeMaterial();
        c.setUp(material);
        const Ogre::Technique* technique = build(material, c.scheme);
        if (c.passes < 0) {
            EXPECT_FALSE(technique) << c.what;
            continue;
        }
        ASSERT_TRUE(technique) << c.what;
        EXPECT_EQ(technique->getNumPasses(), unsigned(c.passes)) << c.what;
        EXPECT_EQ(technique->getPass(0)->getIlluminationStage(), Ogre::IS_AMBIENT) << c.what;
    }
}

TEST_F(LightingSchemes, aTechniqueTheDriverCannotRunIsTakenAwayAndNotBuiltAgain) {
    // The single-pass scheme's technique of a plain lit material, and the fragment program it runs.
    Ogre::MaterialPtr drawable = makeMaterial();
    const Ogre::Technique* built = build(drawable, 5);
    ASSERT_TRUE(built);
    const Ogre::HighLevelGpuProgramPtr program = Ogre::HighLevelGpuProgramManager::getSingleton().getByName(
        built->getPass(0)->getFragmentProgramName(), Ogre::RGN_AUTODETECT);
    ASSERT_TRUE(program);
    // The driver compiles in the engine's context; loaded first, since the engine reloads only a
    // loaded program, and in a process of its own this is the program's first use.
    Ogre::RenderWindow* window = zelkcore::CView3DResourcer::getFirst3DRenderWindow();
    ASSERT_TRUE(window);
    Ogre::GLContext* context = nullptr;
    window->getCustomAttribute("GLCONTEXT", &context);
    ASSERT_TRUE(context);
    context->setCurrent();
    program->load();
    // A driver that cannot compile the program: the technique built for it is refused.
    const std::string source = program->getSource();
    program->setSource("this is no shader");
    program->reload();
    ASSERT_FALSE(program->isSupported());
    Ogre::MaterialPtr material = makeMaterial();
    EXPECT_EQ(build(material, 5), nullptr) << "not drawable under the single-pass scheme";
    EXPECT_EQ(material->getNumTechniques(), 1u) << "the technique that was built is gone again";
    EXPECT_EQ(material->getTechnique(0)->getSchemeName(), Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
    program->setSource(source);
    program->reload();
    ASSERT_TRUE(program->isSupported());
    // Once the driver could run it, the pair is still not built again: the engine asks every frame.
    EXPECT_EQ(build(material, 5), nullptr);
    EXPECT_EQ(material->getNumTechniques(), 1u);
    EXPECT_NE(build(material, 1), nullptr) << "another scheme of the same material is built";
}

TEST_F(LightingSchemes, joiningFoldsPassesAndKeepsOrAddsTheReflectionLayer) {
    Ogre::MaterialPtr material = makeMaterial();
    Ogre::Technique* technique = material->getTechnique(0);
    Ogre::Pass* texture = technique->createPass();
    texture->setLightingEnabled(false);
    texture->setSceneBlending(Ogre::SBF_DEST_COLOUR, Ogre::SBF_SOURCE_COLOUR);
    addUnit(texture, "a.png");
    texture->createTextureUnitState();
    CMaterialOrganizer::joinTechniquePasses(technique, true, true);
    ASSERT_EQ(technique->getNumPasses(), 1u);
    const Ogre::Pass* joined = technique->getPass(0);
    ASSERT_EQ(joined->getNumTextureUnitStates(), 2u);
    EXPECT_EQ(joined->getTextureUnitState(0)->getColourBlendMode().operation, Ogre::LBX_MODULATE_X2);
    EXPECT_EQ(joined->getTextureUnitState(1)->getName(), "Reflection");
    EXPECT_FLOAT_EQ(joined->getTextureUnitState(1)->getColourBlendMode().factor, 0.3f);
    EXPECT_TRUE(joined->getDepthWriteEnabled());

    // The reflection percentage: 30 sets the factor, 0 and below take the layer away.
    struct Case {
        int percent;
        bool present;
    };
    for (const Case& c : {Case{30, true}, Case{0, false}, Case{-5, false}}) {
        Ogre::MaterialPtr reflected = makeMaterial();
        CMaterialOrganizer::setReflectionValueToMaterial(reflected, 50);
        CMaterialOrganizer::setReflectionValueToMaterial(reflected, c.percent);
        const Ogre::TextureUnitState* unit = reflected->getTechnique(0)->getPass(0)->getTextureUnitState("Reflection");
        EXPECT_EQ(unit != nullptr, c.present) << c.percent;
        if (unit) {
            EXPECT_FLOAT_EQ(unit->getColourBlendMode().factor, 0.3f);
        }
        EXPECT_EQ(CMaterialOrganizer::isReflectedMaterial(reflected->getName()), c.present);
    }
    EXPECT_FALSE(CMaterialOrganizer::isReflectedMaterial("LightingSchemesTest/none"));

    // An unlit one-pass technique is left as it is by the split.
    Ogre::MaterialPtr unlit = makeMaterial();
    unlit->setLightingEnabled(false);
    CMaterialOrganizer::splitTechniquePassesOnCompatible(unlit->getTechnique(0), true, true, false, 1);
    EXPECT_EQ(unlit->getTechnique(0)->getNumPasses(), 1u);
}

TEST_F(LightingSchemes, schemeTechniquesGoAfterAnEditAndAreBuiltAgain) {
    Ogre::MaterialPtr material = makeMaterial();
    ASSERT_TRUE(build(material, 1));
    ASSERT_EQ(material->getNumTechniques(), 2u);
    CMaterialUtils::setMaterialAmbientColor(material, Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.996f));
    ASSERT_EQ(material->getNumTechniques(), 1u);
    EXPECT_EQ(material->getTechnique(0)->getPass(0)->getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
    CMaterialUtils::setMaterialAmbientColor(material, Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.997f));
    EXPECT_EQ(material->getTechnique(0)->getPass(0)->getDestBlendFactor(), Ogre::SBF_ZERO);
    EXPECT_TRUE(build(material, 1));
}
