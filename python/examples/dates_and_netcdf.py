# One year of the sample lake with dates: a DataFrame with a time index and temperatures at
# depth, a NetCDF file read back with xarray, the ice and the stratified periods by date.
# Usage: python3 dates_and_netcdf.py SAMPLE_FOLDER OUTPUT_FILE
import os
import sys

import xarray

import quarn

sample, output = sys.argv[1], sys.argv[2]
results = quarn.run(quarn.read_parameters(os.path.join(sample, "par.inf")))
results.start = "2015-01-01 00:00"  # the first record's date-time; the step is par.inf's

frame = results.to_pandas(depths=[0, 5, 10])  # snake_case columns, then temp_0, temp_5, ...
warmest = frame["surface_temp"].idxmax()
print("warmest surface: %.2f C on %s" % (frame["surface_temp"].max(), warmest.date()))
daily = frame["temp_5"].resample("D").mean()
print("days with 5 m above 15 C:", int((daily > 15).sum()))

results.write_netcdf(output, depths=[0, 1, 2, 5, 10, 15, 20])
with xarray.open_dataset(output) as ds:
    print("NetCDF:", dict(ds.sizes), "from", str(ds["time"].values[0])[:16])
    print("July mean at 10 m: %.2f C" % ds["temp"].sel(depth=10, time="2015-07").mean())

for period in results.periods().itertuples():  # open ends show NaT
    print("%-10s from %s to %s, %.1f days"
          % (period.kind, period.start_time, period.end_time, period.days))
