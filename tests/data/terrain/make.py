#!/usr/bin/python3
# Writes the terrain fixtures as real exporters write them: the grids by GDAL's ASCII grid writer
# (gdal_translate -of AAIGrid, from Float32 rasters made with GDAL's Python bindings), the texture
# by netpbm (pnmquant 256 | ppmtotga -cmap). Two sets of the ten grids of a terraindesc
# description with base name ter.asc: clean/, whose tiles meet, and faulty/, with one fault in
# each of four grids. The grids are coarse: 17 points a side for 128-cell tiles, 33 for 256.
#
#   apt-get install -y gdal-bin python3-gdal python3-numpy netpbm
#   /usr/bin/python3 tests/data/terrain/make.py   (Debian's Python, which python3-gdal serves)
#
# Every grid's edge points are 0, so that with Base 15.0 every tile gives its edges 15 ft, whatever
# its VerticalMultiplier; each grid has a hill of its own inside. The faults:
# - faulty/terF.asc, the border ring's, tilted 5 ft from west to east (with VerticalMultiplier 1.5,
#   values rising by 10/3 across it): every ring tile meets its east neighbour 5 ft high;
# - faulty/terSW.asc has nine NODATA points (-9999) on its east edge, rows 4 to 12;
# - faulty/terS.asc has its inner (north) edge, which ForceEdges names, raised 12 ft (8 x 1.5);
# - faulty/ter.asc has its east edge left 4 ft up (VerticalMultiplier 1.0 at the centre tile).
import os
import subprocess
import tempfile

import numpy
from osgeo import gdal

HERE = os.path.dirname(os.path.abspath(__file__))
RING, INNER = 17, 33  # points a side


def hill(points, peak, cx, cy, spread):
    """A hill of height peak centred at (cx, cy), as fractions of the grid, 0 on the edges."""
    t = numpy.linspace(0.0, 1.0, points)
    x, y = numpy.meshgrid(t, t)  # y grows to the south, as rows do
    bump = numpy.exp(-(((x - cx) ** 2 + (y - cy) ** 2) / (2 * spread**2)))
    edge = numpy.sin(numpy.pi * x) * numpy.sin(numpy.pi * y)
    return numpy.round(peak * bump * edge, 2)


GRIDS = {
    "terF.asc": hill(RING, 6, 0.5, 0.5, 0.3),
    "terSW.asc": hill(RING, 8, 0.4, 0.6, 0.25),
    "terSE.asc": hill(RING, 8, 0.6, 0.6, 0.25),
    "terNW.asc": hill(RING, 8, 0.4, 0.4, 0.25),
    "terNE.asc": hill(RING, 8, 0.6, 0.4, 0.25),
    "terS.asc": hill(RING, 10, 0.5, 0.7, 0.3),
    "terN.asc": hill(RING, 10, 0.5, 0.3, 0.3),
    "terW.asc": hill(RING, 10, 0.3, 0.5, 0.3),
    "terE.asc": hill(RING, 10, 0.7, 0.5, 0.3),
    "ter.asc": hill(INNER, 40, 0.45, 0.55, 0.3),
}


def faulty(name, values):
    values = values.copy()
    if name == "terF.asc":
        values += numpy.linspace(0.0, 10.0 / 3.0, RING)[numpy.newaxis, :]
    elif name == "terSW.asc":
        values[4:13, -1] = -9999
    elif name == "terS.asc":
        values[0, :] += 8
    elif name == "ter.asc":
        values[:, -1] += 4
    return values


def write_grid(values, path):
    with tempfile.TemporaryDirectory() as scratch:
        tif = os.path.join(scratch, "grid.tif")
        rows, columns = values.shape
        dataset = gdal.GetDriverByName("GTiff").Create(tif, columns, rows, 1, gdal.GDT_Float32)
        dataset.SetGeoTransform((0, 3, 0, 3 * rows, 0, -3))
        band = dataset.GetRasterBand(1)
        band.SetNoDataValue(-9999)
        band.WriteArray(values.astype(numpy.float32))
        dataset = None
        subprocess.run(["gdal_translate", "-q", "-of", "AAIGrid", tif, path], check=True)
    for extra in (path[:-4] + ".prj", path + ".aux.xml"):
        if os.path.exists(extra):
            os.remove(extra)


def write_texture(path):
    # 16 by 16 squares of 64 pixels, each a colour of its own: 256 colours, so that pnmquant
    # keeps them all and ppmtotga writes a colour map of 256 entries.
    side, squares = 1024, 16
    header = b"P6\n%d %d\n255\n" % (side, side)
    rows = []
    for y in range(side):
        row = bytearray()
        for x in range(side):
            i, j = x * squares // side, y * squares // side
            row += bytes((60 + 11 * i, 90 + 7 * j + (i % 3) * 9, 40 + 5 * ((i + j) % 16)))
        rows.append(bytes(row))
    ppm = header + b"".join(rows)
    quantised = subprocess.run(["pnmquant", "256"], input=ppm, capture_output=True, check=True)
    tga = subprocess.run(["ppmtotga", "-cmap"], input=quantised.stdout, capture_output=True,
                         check=True)
    with open(path, "wb") as out:
        out.write(tga.stdout)


for folder in ("clean", "faulty"):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    for name, values in GRIDS.items():
        write_grid(values if folder == "clean" else faulty(name, values),
                   os.path.join(HERE, folder, name))
write_texture(os.path.join(HERE, "pal.tga"))
