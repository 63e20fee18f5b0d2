# A forcing file with a bad record: the run stops there, and the error names the file, the
# line, the quantity and the steps made before it.  Usage: python3 bad_record.py SAMPLE_FOLDER
import os
import sys

import quarn

sample = sys.argv[1]
parameters = quarn.read_parameters(os.path.join(sample, "par.inf"))
forcing = quarn.read_forcing(os.path.join(sample, "forcing_typeB.txt"), "B")
forcing["wind_speed"][100] = float("inf")  # one broken record, on line 101
quarn.write_forcing(forcing, "broken.txt", "B")

try:
    quarn.run(parameters, "broken.txt")
except quarn.InputError as error:
    print(error)
    print("line:", error.line, "- quantity:", error.field, "- steps done:", error.steps_done)
    print("surface temperature of the last step done: %.2f C"
          % error.results["Surfmod"][-1])
