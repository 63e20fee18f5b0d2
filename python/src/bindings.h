// The registration functions of the Python module, one per concept.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>

#include "model/support/input_error.h"

namespace quarn::python {

namespace py = pybind11;

void register_errors(py::module_& m);
void register_parameters(py::module_& m);
void register_forcing(py::module_& m);
void register_results(py::module_& m);
void register_runs(py::module_& m);
void register_batch(py::module_& m);
void register_calibration(py::module_& m);
void register_physics(py::module_& m);
void register_real_data(py::module_& m);

// Sets the Python error to quarn.InputError for `error`, with its fields as attributes and
// the extra attributes given (for example steps_done).
void set_input_error(const InputError& error, const py::dict& extra = py::dict());

}  // namespace quarn::python

#include "model/formats/forcing_table.h"
#include "model/physics/physics_options.h"

namespace quarn::python {

// The options a physics= argument gives: a PhysicsOptions, or None for every option off.
const PhysicsOptions& physics_of(const py::object& physics);

// The forcing of a run: a path (read as the model reads it), or an array of records, either
// structured with one float field per column (as read_forcing gives) or two-dimensional.
ForcingTable forcing_table_of(const py::handle& forcing, int forcing_type);

}  // namespace quarn::python
