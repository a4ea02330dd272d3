/*
 * Checks that material scripts are either rewritten into one normal layout or refused with a
 * reason. Both tests go through the same helper, which hands script text to the checker and gets
 * back a buffer, or null for a refusal. Accepted scripts are compared with their exact expected
 * text and then rewritten again, which must change nothing. Refused ones cover broken syntax,
 * unresolved variables, missing values and very deep nesting.
 */
#include "Core/Materials/CMaterialScriptCheck.h"

#include "Core/Foundation/Data/CXData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using zelkcore::CMaterialScriptCheck;
using zelkcore::CXData;

// Binary mode keeps the bytes as stored, with no line-end translation, since the exact characters
// decide how a script is split into words.
std::string fixture(const char* name) {
    std::ifstream in(std::filesystem::path(QUILLO_SOURCE_DIR) / "Tests/Data/Outside" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pointer and size go in separately, so a script with a zero byte inside is checked to its full
// length. The reason is optional because the second rewrite has no use for it.
std::shared_ptr<CXData> rewritten(const std::string& script, std::string* why = nullptr) {
    return CMaterialScriptCheck::rewrittenScript(script.data(), script.size(), why);
}

// A refusal becomes a readable marker, so a failed comparison prints it and a null buffer is not
// dereferenced.
std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("(refused)");
}

TEST(MaterialScriptCheck, plainMaterialsAreWrittenOutAsTheEngineReadsThem) {
    struct Case {
        std::string script;
        std::string written;
    };
    // The expected layout has one tab per level, braces on their own lines, and no comments, blank
    // lines or trailing spaces. The first case loses the space after "pass" and its empty lines;
    // quotes around names and variable values stay.
    const Case cases[] = {
        {"material \"{25d78317-d054}\"\n{\n\tzelk_flags 3\n\ttechnique\n\t{\n\t\tpass \n\t\t{\n\t\t\tambient 0.8 0.8 0.8 1\n"
         "\t\t}\n\n\t}\n\n}\n",
         "material \"{25d78317-d054}\"\n{\n\tzelk_flags 3\n\ttechnique\n\t{\n\t\tpass\n\t\t{\n\t\t\tambient 0.8 0.8 0.8 1\n"
         "\t\t}\n\t}\n}\n"},
        // Braces end a word but do not start one; a property may end at its block's brace.
        {"material A{technique{pass{diffuse 1 0 0}}}",
         "material A\n{\n\ttechnique\n\t{\n\t\tpass\n\t\t{\n\t\t\tdiffuse 1 0 0\n\t\t}\n\t}\n}\n"},
        {"// note\nmaterial B : A /* base */ { receive_shadows on }",
         "material B : A\n{\n\treceive_shadows on\n}\n"},
        // A variable set by an enclosing block, to plain words.
        {"material C { set $tone \"0.5 0.5 0.5\"\n technique { pass { diffuse $tone 1 } } }",
         "material C\n{\n\tset $tone \"0.5 0.5 0.5\"\n\ttechnique\n\t{\n\t\tpass\n\t\t{\n\t\t\tdiffuse $tone 1\n"
         "\t\t}\n\t}\n}\n"},
        {"material D\n\n{\n}\n", "material D\n{\n}\n"},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::shared_ptr<CXData> out = rewritten(c.script, &why);
        EXPECT_EQ(textOf(out), c.written) << c.script << "\n" << why;
        // What was written out reads back as itself.
        EXPECT_EQ(textOf(rewritten(textOf(out))), c.written) << c.script;
    }
}

TEST(MaterialScriptCheck, scriptsTheEngineWouldReadOtherwiseOrCrashOnAreRefused) {
    // The quote follows the letter l, so it belongs to that word and opens no quoted text. The
    // 100000 "pass {" that follow therefore count as real blocks, deep enough to exhaust the stack
    // of a reader that recurses once per level.
    const std::string nested = "material a {" + std::string(" l\"") + [] {
        std::string passes;
        for (int i = 0; i < 100000; ++i)
            passes += "pass {";
        for (int i = 0; i < 100000; ++i)
            passes += "}";
        return passes;
    }() + "\"" + "}";
    // Variables are refused when unset, when set only in an inner block that has already closed,
    // when they refer to themselves, or when they hold a brace. The zero-byte entry needs its
    // length of 15: 14 visible characters plus the zero, which a plain literal conversion would
    // drop.
    const std::string refused[] = {
        // A quote inside a word stays in the word: an object "l\"" never closed, a variable "$\"".
        fixture("material-variable-crash.material"),
        "material{l\"{t\t$\"}",
        nested,
        "material A { technique { pass { diffuse $unset 1 } } }",
        "material A { technique { pass { set $x 1 } } diffuse $x }",
        "material A { set $loop \"$loop\"\n technique { pass { diffuse $loop } } }",
        "material A { set $open \"{\"\n technique { pass { diffuse $open } } }",
        "material A { set x 1 }",
        "material A { diffuse \"1\\\" 0\" }",
        "material A { ambient a:b }",
        // The engine's translator reads values that are not there.
        "material A { technique { pass { separate_scene_blend alpha_blend } } }",
        "material A { technique { pass { texture_unit { scale 2 } } } }",
        "material A { set $v \"alpha_blend\"\n technique { pass { separate_scene_blend $v } } }",
        "material A { technique { pass { texture_unit { texture a.jpg { } } } } }",
        "material A { technique { pass { vertex_program_ref vp { } } } }",
        "abstract material A { }",
        "import * from \"other.material\"\nmaterial A { }",
        "material { }",
        "material A : { }",
        "material A { technique { pass { }",
        "material A }",
        "material A { \"quoted\" 1 }",
        "material \"A",
        "material A { /* never closed",
        std::string("material A { }\0", 15),
        "",
    };
    for (const std::string& script : refused) {
        // Declared inside the loop so that a reason left by the previous script cannot satisfy the
        // check for this one.
        std::string why;
        // The message is cut to 80 characters because the nested script is about 700000 long.
        EXPECT_FALSE(rewritten(script, &why)) << script.substr(0, 80);
        EXPECT_FALSE(why.empty()) << script.substr(0, 80);
    }
}

} // namespace
