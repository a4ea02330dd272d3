out = []
def decl(kind, name, src, defines, params):
    out.append(f"{kind}_program {name} glsl\n{{\n    source {src}\n")
    if defines:
        out.append(f"    preprocessor_defines {','.join(defines)}\n")
    out.append("    default_params\n    {\n")
    for p in params:
        out.append(f"        {p}\n")
    out.append("    }\n}\n\n")

vs_common = ["param_named_auto worldViewProj worldviewproj_matrix", "param_named_auto cameraPosition camera_position_object_space"]
sp_vs = vs_common + ["param_named_auto worldView worldview_matrix", "param_named_auto worldViewIT inverse_transpose_worldview_matrix",
         "param_named_auto texMatrix0 texture_matrix 0", "param_named_auto texMatrix1 texture_matrix 1",
         "param_named_auto lightDirection light_direction_object_space 0"]
sp_fs = ["param_named_auto ambientLight derived_ambient_light_colour", "param_named_auto surfaceAmbient surface_ambient_colour",
         "param_named_auto surfaceDiffuse surface_diffuse_colour", "param_named_auto surfaceSpecular surface_specular_colour",
         "param_named_auto surfaceEmissive surface_emissive_colour", "param_named_auto shininess surface_shininess",
         "param_named_auto lightDiffuse light_diffuse_colour 0", "param_named_auto lightSpecular light_specular_colour 0",
         "param_named blend_factor0 float 1", "param_named blend_factor1 float 1",
         "param_named texture0 int 0", "param_named texture1 int 1"]
pl_vs = vs_common + ["param_named_auto texMatrix0 texture_matrix 0", "param_named_auto lightPosition light_position_object_space 0"]
pl_fs = ["param_named_auto surfaceDiffuse surface_diffuse_colour", "param_named_auto surfaceSpecular surface_specular_colour",
         "param_named_auto shininess surface_shininess", "param_named_auto lightDiffuse light_diffuse_colour 0",
         "param_named_auto lightSpecular light_specular_colour 0", "param_named_auto lightAttenuation light_attenuation 0",
         "param_named_auto spotParams spotlight_params 0", "param_named_auto spotDirection light_direction_object_space 0",
         "param_named texture0 int 0"]

# The shadow receivers also find the receiver in the light's shadow textures; the samplers' units
# are set where the shadow units are added to the pass.
sh_vs_params = ["param_named_auto world world_matrix", "param_named_auto texWorldViewProj0 texture_worldviewproj_matrix 0",
                "param_named_auto texWorldViewProj1 texture_worldviewproj_matrix 1"]
sh_fs_params = ["param_named_auto lightPositionWorld light_position 0", "param_named_auto lightCastsShadows light_casts_shadows 0",
                "param_named shadowMap0 int 1", "param_named shadowMap1 int 2", "shared_params_ref shadow_params"]

vs_suffix = {"VS": [], "txt0_VS": ["TXT0"], "txt0nm_VS": ["TXT0NM"], "txt0_ar_VS": ["TXT0"], "txt0nm_ar_VS": ["TXT0NM"],
             "txt0sphere_VS": ["SPHERE0"], "txt0proj_VS": ["PROJ0"], "txt0_txt1sphere_VS": ["TXT0", "SPHERE1"],
             "txt0nm_txt1sphere_VS": ["TXT0NM", "SPHERE1"], "txt0_txt1proj_VS": ["TXT0", "PROJ1"],
             "txt0nm_txt1proj_VS": ["TXT0NM", "PROJ1"]}
ops = {"mod": 0, "mod2": 1, "add": 2, "man": 3}
fs_suffix = {"PS": [], "txt0mod_PS": ["OP0=0"], "txt0mod2_PS": ["OP0=1"], "txt0mod_ar_PS": ["OP0=0"]}
for kind in ("sphere", "proj"):
    for op in ("man", "mod2", "add", "mod"):
        fs_suffix[f"txt0{kind}{op}_PS"] = [f"OP0={ops[op]}"]
for first in ("mod", "mod2"):
    for op in ("man", "add", "mod"):
        fs_suffix[f"txt0{first}_txt1sphere{op}_PS"] = [f"OP0={ops[first]}", f"OP1={ops[op]}"]
    for op in ("man", "add"):
        fs_suffix[f"txt0{first}_txt1proj{op}_PS"] = [f"OP0={ops[first]}", f"OP1={ops[op]}"]

out.append("// The GPU programs that replace the fixed-function state of catalog materials under the 3D\n"
           "// view's lighting schemes. Written by scripts/content/fx_programs.py; edit that instead.\n\n")
for prefix, lighting in (("FFPDirLighting_1pass1light_", ["LIT"]), ("FFPNoLighting_1pass_", ["AMBIENT"]), ("FFPNoLighting_na1pass_", [])):
    for s, d in vs_suffix.items():
        decl("vertex", prefix + s, "ZelkSinglePass.vert", d, sp_vs)
    for s, d in fs_suffix.items():
        decl("fragment", prefix + s, "ZelkSinglePass.frag", lighting + d, sp_fs)

for light, shadow in (("Point", "shadowReceiverPointLight"), ("Directional", "shadowReceiverDirectionalLight"), ("Spot", "par_shadowReceiverSpotLight")):
    define = light.upper()
    for tex, vdef, fdef in (("", [], []), ("_txt0_ar_", ["TXT0"], ["ALPHA_TEXTURE"]), ("_txt0nm_ar_", [], None)):
        for spec, sdef in (("", []), ("NoSpecular", ["NO_SPECULAR"])):
            vs_name = f"Lighting{light}{tex or ''}{spec}VS"
            sh_vs = f"{shadow}{tex or '_'}{'nospecular_' if spec else ''}vs"
            decl("vertex", vs_name, "ZelkPerLight.vert", [define] + vdef, pl_vs)
            decl("vertex", sh_vs, "ZelkPerLight.vert", [define, "SHADOW"] + vdef, pl_vs + sh_vs_params)
            if fdef is not None:
                fs_name = f"Lighting{light}{tex or ''}{spec}PS"
                sh_fs = f"{shadow}{tex or '_'}{'nospecular_' if spec else ''}ps"
                decl("fragment", fs_name, "ZelkPerLight.frag", [define] + fdef + sdef, pl_fs)
                decl("fragment", sh_fs, "ZelkPerLight.frag", [define, "SHADOW"] + fdef + sdef, pl_fs + sh_fs_params)
import sys
# Usage: fx_programs.py Resources/Fx/scripts/ZelkLighting.program
open(sys.argv[1], "w").write("".join(out))
