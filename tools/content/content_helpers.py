"""The building blocks every content generator shares: scene objects, drawn parts and the JSON
writer. A generator imports them from here, so that each is written once and the files they write
stay byte for byte the same whichever generator wrote them."""

import json
from pathlib import Path


def node(name, position=(0, 0, 0), components=None, children=None, rotation=None, **extra):
    """A scene object: its name, local position (and rotation, Euler degrees), components and
    children; `extra` adds keys such as `id`, `tag`, `layer` or `active`."""
    obj = {"name": name, "transform": {"position": list(position)}}
    if rotation:
        obj["transform"]["rotation"] = list(rotation)
    if components:
        obj["components"] = components
    if children:
        obj["children"] = children
    obj.update(extra)
    return obj


def mesh(shape, color, size, offset=(0, 0, 0), shadows=True):
    """A drawn primitive part (box, sphere, capsule, cylinder, wedge) of `size` metres, moved by
    `offset` in its object's space."""
    return {"type": "MeshRenderer", "shape": shape, "color": color, "size": list(size),
            "offset": list(offset), "cast_shadows": shadows}


def write(path, data):
    """Writes a scene or template file as the loader and the diffs expect it: indented by one,
    with a final newline."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")
