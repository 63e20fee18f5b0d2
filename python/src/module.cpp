// The compiled part of the Python package quarn.
#include "bindings.h"

PYBIND11_MODULE(_quarn, m) {
    m.doc() =
        "The Quarn lake model: parameters, forcing, runs in memory and run folders, calibration.";
    // set_input_error looks InputError up on this module when an error is raised, so
    // register_errors must run. It goes first, ahead of the functions that can fail.
    quarn::python::register_errors(m);
    quarn::python::register_parameters(m);
    quarn::python::register_physics(m);
    quarn::python::register_forcing(m);
    quarn::python::register_results(m);
    quarn::python::register_runs(m);
    quarn::python::register_batch(m);
    quarn::python::register_calibration(m);
}
