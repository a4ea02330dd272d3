# Writes the model files the import tests read, generated here and never copied from anywhere:
#
#   blender --background --factory-startup --python make_fbx_models.py -- OUTPUT_FOLDER
#
# Into OUTPUT_FOLDER (the build tree's Tests/Data/models; the paths below are relied on by the
# tests, keep them stable):
#   chair.fbx          FBX 7.4 binary: one mesh "Chair" of five boxes, material "Wood" with the
#                      texture chair.png (embedded) and roughness 0.5 (specular exponent 64),
#                      material "Metal" (roughness 0, exponent 128) on the legs
#   chair.png          the chair's texture, 8 x 8 pixels of two browns
#   chair.obj          the same chair as Wavefront OBJ (Y up, metres) with
#   chair.mtl          its material library referring to chair.png
#   two_meshes.fbx     two unit cubes "CubeA" (red) and "CubeB" (blue) 3 m apart, under the root
#   shared.fbx         two nodes "Left" and "Right" showing one mesh "SharedBox"
#   spot.fbx           a cube "Lamp" and a spot light "Spot" (cone 60 degrees, blend 0.25,
#                      colour (1, 0.5, 0.25)), a sun "Sun" and an area light "Area" under the root
#   big.fbx            one grid "Big" of 280 x 250 = 70,000 vertices
#   bench_200k.fbx     a sheet of 200,978 triangles, for the FBX import benchmark
import math
import os
import sys

import bpy

out = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else os.getcwd()
os.makedirs(out, exist_ok=True)


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def material(name, colour, roughness, image=None):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = colour
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Specular"].default_value = 0.5
    if image is not None:
        tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = image
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def box_data(boxes, name):
    """One mesh of axis-aligned boxes given as (min, max, material slot)."""
    verts, faces, slots = [], [], []
    for (x0, y0, z0), (x1, y1, z1), slot in boxes:
        b = len(verts)
        verts += [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
                  (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        for f in ((0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)):
            faces.append(tuple(b + i for i in f))
            slots.append(slot)
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    uv = mesh.uv_layers.new(name="UVMap")
    corners = ((0, 0), (1, 0), (1, 1), (0, 1))
    for poly in mesh.polygons:
        for k, loop in enumerate(poly.loop_indices):
            uv.data[loop].uv = corners[k % 4]
    for poly, slot in zip(mesh.polygons, slots):
        poly.material_index = slot
    mesh.update()
    return mesh


def add_object(name, data, location=(0, 0, 0)):
    obj = bpy.data.objects.new(name, data)
    obj.location = location
    bpy.context.scene.collection.objects.link(obj)
    return obj


def export_fbx(name, **extra):
    bpy.ops.export_scene.fbx(filepath=os.path.join(out, name), use_selection=False, apply_unit_scale=True,
                             bake_anim=False, add_leaf_bones=False, **extra)


def cube(name):
    return box_data([((-0.5, -0.5, 0), (0.5, 0.5, 1), 0)], name)


# The chair: seat, back and four legs.
reset()
png = os.path.join(out, "chair.png")
image = bpy.data.images.new("chair", 8, 8)
image.pixels = [c for i in range(64) for c in ((0.55, 0.35, 0.2, 1) if (i // 8 + i) % 2 else (0.35, 0.2, 0.1, 1))]
image.filepath_raw = png
image.file_format = "PNG"
image.save()
image.filepath = png
legs = [((x, y, 0), (x + 0.05, y + 0.05, 0.45), 1) for x in (0, 0.4) for y in (0, 0.4)]
chair = box_data([((0, 0, 0.45), (0.45, 0.45, 0.5), 0), ((0, 0.4, 0.5), (0.45, 0.45, 0.95), 0)] + legs, "Chair")
chair.materials.append(material("Wood", (0.8, 0.6, 0.4, 1), 0.5, image))
chair.materials.append(material("Metal", (0.7, 0.7, 0.7, 1), 0.0))
add_object("Chair", chair)
export_fbx("chair.fbx", path_mode="COPY", embed_textures=True)
bpy.ops.wm.obj_export(filepath=os.path.join(out, "chair.obj"), export_selected_objects=False,
                      export_materials=True, path_mode="RELATIVE", forward_axis="NEGATIVE_Z", up_axis="Y")

# Two meshes.
reset()
a = cube("CubeA")
a.materials.append(material("Red", (1, 0, 0, 1), 0.5))
b = cube("CubeB")
b.materials.append(material("Blue", (0, 0, 1, 1), 0.5))
add_object("CubeA", a)
add_object("CubeB", b, (3, 0, 0))
export_fbx("two_meshes.fbx")

# Shared geometry.
reset()
shared = cube("SharedBox")
shared.materials.append(material("Grey", (0.5, 0.5, 0.5, 1), 0.5))
add_object("Left", shared)
add_object("Right", shared, (2, 0, 0))
export_fbx("shared.fbx")

# Lights.
reset()
lamp = cube("Lamp")
lamp.materials.append(material("White", (1, 1, 1, 1), 0.5))
add_object("Lamp", lamp)
spot = bpy.data.lights.new("Spot", "SPOT")
spot.spot_size = 1.0471975511965976  # 60 degrees
spot.spot_blend = 0.25
spot.color = (1.0, 0.5, 0.25)
spot.energy = 100
add_object("Spot", spot, (0, 0, 2))
add_object("Sun", bpy.data.lights.new("Sun", "SUN"), (0, 0, 5))
add_object("Area", bpy.data.lights.new("Area", "AREA"), (1, 0, 5))
export_fbx("spot.fbx")

# A mesh beyond 16-bit indices.
reset()
nx, ny = 280, 250
verts = [(x * 0.01, y * 0.01, 0.0) for y in range(ny) for x in range(nx)]
faces = [(y * nx + x, y * nx + x + 1, (y + 1) * nx + x + 1, (y + 1) * nx + x)
         for y in range(ny - 1) for x in range(nx - 1)]
big = bpy.data.meshes.new("Big")
big.from_pydata(verts, [], faces)
big.update()
add_object("Big", big)
export_fbx("big.fbx")

# The benchmark's model: a gently curved sheet of 317 x 317 cells, 200,978 triangles.
reset()
n = 318
verts = [(x * 0.01, y * 0.01, 0.05 * math.sin(x * 0.05) * math.cos(y * 0.05)) for y in range(n) for x in range(n)]
faces = [(y * n + x, y * n + x + 1, (y + 1) * n + x + 1, (y + 1) * n + x) for y in range(n - 1) for x in range(n - 1)]
sheet = bpy.data.meshes.new("Sheet")
sheet.from_pydata(verts, [], faces)
sheet.update()
add_object("Sheet", sheet)
export_fbx("bench_200k.fbx")
