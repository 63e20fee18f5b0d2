# Many lakes at once: runs release the GIL, so a thread pool runs them side by side.
# Usage: python3 parallel_lakes.py SAMPLE_FOLDER
import os
import sys
from concurrent.futures import ThreadPoolExecutor

import quarn

sample = sys.argv[1]
base = quarn.read_parameters(os.path.join(sample, "par.inf"))
forcing = quarn.read_forcing(os.path.join(sample, "forcing_typeB.txt"), "B")
depths = [5, 10, 15, 21, 30, 40, 60, 80]

def deepest_ice(depth):
    return quarn.run_summary(base.replace(lake_depth=depth, initial_ml_depth=depth / 2),
                             forcing).max_ice_thickness_m

with ThreadPoolExecutor(max_workers=4) as pool:
    for depth, ice in zip(depths, pool.map(deepest_ice, depths)):
        print("depth %3d m: thickest ice %.3f m" % (depth, ice))
