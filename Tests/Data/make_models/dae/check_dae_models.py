"""Reads every generated COLLADA model with a second, independent reader: check_dae_models.py <folder>."""
import sys
import zipfile
from io import BytesIO
from pathlib import Path

import collada

folder = Path(sys.argv[1])
documents = {"scene.dae": folder.joinpath("scene.dae").read_bytes(),
             "bench_200k.dae": folder.joinpath("bench_200k.dae").read_bytes()}
for archive, inner in (("scene.kmz", "models/scene.dae"), ("scene.zae", "scene.dae")):
    with zipfile.ZipFile(folder / archive) as z:
        documents[archive] = z.read(inner)
for name, data in documents.items():
    model = collada.Collada(BytesIO(data))
    triangles = sum(len(prim) for geometry in model.geometries for prim in geometry.primitives)
    if triangles == 0:
        sys.exit(f"{name}: no triangles")
    if name != "bench_200k.dae":
        nodes = list(model.scene.objects("geometry"))
        if len(nodes) != 3 or triangles != 12 or len(model.lights) != 1 or len(model.cameras) != 1:
            sys.exit(f"{name}: {len(nodes)} boxes, {triangles} triangles, {len(model.lights)} lights")
    elif triangles != 200000:
        sys.exit(f"{name}: {triangles} triangles")
print("read", ", ".join(sorted(documents)))
