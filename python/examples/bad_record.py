# A forcing file with a bad record: the error names the file, the line and the field, and
# tells how many steps were made before it.  Usage: python3 bad_record.py SAMPLE_FOLDER
import os
import sys

import quarn

sample = sys.argv[1]
parameters = quarn.read_parameters(os.path.join(sample, "par.inf"))
forcing = quarn.read_forcing(os.path.join(sample, "forcing_typeB.txt"), "B")
forcing["wind_speed"][100] = float("nan")  # one broken record

try:
    quarn.run(parameters, forcing)
except quarn.InputError as error:
    print(error)
    print("field:", error.field, "- steps done:", error.steps_done)
