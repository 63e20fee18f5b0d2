# One year of the bundled sample lake: run it in memory, look at the results, write the
# three result files.  Usage: python3 sample_year.py SAMPLE_FOLDER OUTPUT_FOLDER
import os
import sys

import quarn

sample, output = sys.argv[1], sys.argv[2]
parameters = quarn.read_parameters(os.path.join(sample, "par.inf"))
forcing = quarn.read_forcing(os.path.join(sample, "forcing_typeB.txt"), "B")

results = quarn.run(parameters, forcing)
surface = results["Surfmod"]  # degrees C at the start of every step
print("steps:", results.steps_done)
print("warmest surface: %.2f C" % surface.max())
for season in results.summary.seasons:
    if season.max_ice_thickness_m > 0.1:
        print("ice from line", season.on_step, "to line", season.off_step,
              "at most %.2f m" % season.max_ice_thickness_m)

os.makedirs(output, exist_ok=True)
results.write(output)  # Temperature.txt, Depth.txt, Flux.txt as 1qn writes them
