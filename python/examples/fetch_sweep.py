# How the fetch changes the summer: the same lake and forcing with five fetches, each run
# keeping only its summary.  Usage: python3 fetch_sweep.py SAMPLE_FOLDER
import os
import sys

import quarn

sample = sys.argv[1]
base = quarn.read_parameters(os.path.join(sample, "par.inf"))
forcing = quarn.read_forcing(os.path.join(sample, "forcing_typeB.txt"), "B")

for fetch in (500, 1000, 2000, 5000, 10000):
    summary = quarn.run_summary(base.replace(fetch=fetch), forcing)
    print("fetch %6d m: mean mixed layer %.2f m, warmest surface %.2f C"
          % (fetch, summary.mean_mixed_layer_depth_m, summary.max_surface_temp_c))
