#!/usr/bin/python3
# terrainmap --terrain's shade held to GDAL's: the width-4 terrain at a point a cell against
# `gdaldem hillshade -compute_edges` of the same mosaic (a VRT with each tile's Base as offset and
# VerticalMultiplier as scale, each grid point a pixel centred on it), and the width-8 terrain at
# a point every 2 cells and the width-9 NATIONAL one at a point every 3 (whose tiles lie
# differently on the points' footprints) against the same of the mosaic reduced by `gdalwarp -r
# average`, each pixel's footprint centred on its point. Prints each share of pixels within one
# level; fails when one is under 99.9%. Exits 77 (skipped) where GDAL is not installed.
#
#   tests/terrain_gdal.py BUILD_DIR
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile

if not os.path.exists("/usr/bin/python3"):
    sys.exit(77)
try:
    import numpy
    from osgeo import gdal
except ImportError:
    sys.exit(77)
if shutil.which("gdaldem") is None or shutil.which("gdalwarp") is None:
    sys.exit(77)
gdal.UseExceptions()

BUILD = os.path.abspath(sys.argv[1])


def hill(points, peak, cx, cy, spread):
    t = numpy.linspace(0.0, 1.0, points)
    x, y = numpy.meshgrid(t, t)
    bump = numpy.exp(-(((x - cx) ** 2 + (y - cy) ** 2) / (2 * spread**2)))
    return numpy.round(peak * bump * numpy.sin(numpy.pi * x) * numpy.sin(numpy.pi * y), 2)


def write_asc(path, values):
    rows, columns = values.shape
    with open(path, "w") as out:
        out.write("ncols %d\nnrows %d\nxllcorner 0\nyllcorner 0\ncellsize 3\n" % (columns, rows))
        for row in values:
            out.write(" ".join("%.2f" % v for v in row) + "\n")


def tiles_of(description):
    tiles, tile = [], {}
    for line in open(description, encoding="latin-1"):
        line = line.strip()
        if line.startswith("[ElevationFile_"):
            tile = {}
            tiles.append(tile)
        elif "=" in line and tiles:
            key, value = line.split("=", 1)
            tile[key] = value
    return tiles


def measure(width, folder):
    grids = {"terF.asc": hill(129, 30, 0.5, 0.5, 0.3), "ter.asc": hill(257, 120, 0.45, 0.55, 0.3)}
    for i, name in enumerate(("SW", "SE", "NW", "NE", "S", "N", "W", "E")):
        grids["ter%s.asc" % name] = hill(129, 40, 0.3 + 0.05 * i, 0.6 - 0.03 * i, 0.25)
    for name, values in grids.items():
        write_asc(os.path.join(folder, name), values)
    description = os.path.join(folder, "w.txt")
    national = ["tile.tga"] if width % 2 == 1 else []  # a tileable texture: NATIONAL
    subprocess.run([os.path.join(BUILD, "terraindesc"), "-o", description, str(width), "pal.tga",
                    "ter.asc"] + national, check=False)  # 1: written, as terraindesc says
    svg = subprocess.run([os.path.join(BUILD, "terrainmap"), "--terrain", "--look", "shade",
                          "--format", "svg", "--dir", folder, description],
                         capture_output=True, check=False).stdout.decode()
    png = base64.b64decode(re.search(r'href="data:image/png;base64,([^"]*)"', svg).group(1))
    gdal.FileFromMemBuffer("/vsimem/ours.png", png)
    dataset = gdal.Open("/vsimem/ours.png")  # kept while its band is read
    ours = dataset.GetRasterBand(1).ReadAsArray().astype(int)
    side = 256 * width + 1
    sources = []
    for tile in tiles_of(description):
        points = 129 if tile["Width"] == "128" else 257
        x, y = int(tile["BaseX"]), int(tile["BaseY"])
        sources.append(
            '<ComplexSource><SourceFilename relativeToVRT="1">%s</SourceFilename>'
            '<SourceBand>1</SourceBand><SrcRect xOff="0" yOff="0" xSize="%d" ySize="%d"/>'
            '<DstRect xOff="%d" yOff="%d" xSize="%d" ySize="%d"/><ScaleOffset>%s</ScaleOffset>'
            '<ScaleRatio>%s</ScaleRatio></ComplexSource>'
            % (tile["Name"], points, points, x, side - 1 - (y + int(tile["Width"])), points,
               points, tile["Base"], tile["VerticalMultiplier"]))
    vrt = os.path.join(folder, "mosaic.vrt")
    # Each point a pixel centred on it: the first at 0 ft across and (side - 1) x 3 ft up.
    with open(vrt, "w") as out:
        out.write('<VRTDataset rasterXSize="%d" rasterYSize="%d">'
                  '<GeoTransform>-1.5, 3, 0, %g, 0, -3</GeoTransform>'
                  '<VRTRasterBand dataType="Float32" band="1">%s</VRTRasterBand>'
                  '</VRTDataset>' % (side, side, 3 * side - 1.5, "".join(sources)))
    source = vrt
    step = (side - 1 + 1023) // 1024
    if step > 1:
        source = os.path.join(folder, "reduced.tif")
        half = 3 * step / 2
        subprocess.run(["gdalwarp", "-q", "-r", "average", "-tr", str(3 * step), str(3 * step),
                        "-te", str(-half), str(-half), str(3 * (side - 1) + half),
                        str(3 * (side - 1) + half), vrt, source], check=True)
    shade = os.path.join(folder, "gdal.tif")
    subprocess.run(["gdaldem", "hillshade", "-q", "-compute_edges", source, shade], check=True)
    dataset = gdal.Open(shade)
    theirs = dataset.GetRasterBand(1).ReadAsArray().astype(int)
    if theirs.shape != ours.shape:
        print("width %d: sizes differ: %s against %s" % (width, ours.shape, theirs.shape))
        return 0.0
    share = float(numpy.mean(numpy.abs(ours - theirs) <= 1))
    print("width %d, a point every %d cells: %.4f%% of %d pixels within one level of gdaldem's"
          " (the largest difference %d)" % (width, step, 100 * share, ours.size,
                                            int(numpy.max(numpy.abs(ours - theirs)))))
    return share


with tempfile.TemporaryDirectory() as scratch:
    shares = []
    for width in (4, 8, 9):
        os.mkdir(os.path.join(scratch, "w%d" % width))
        shares.append(measure(width, os.path.join(scratch, "w%d" % width)))
sys.exit(0 if min(shares) >= 0.999 else 1)
