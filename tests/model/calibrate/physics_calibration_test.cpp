// Calibrations with physics options: the physics section of the configuration, the options'
// coefficients as parameters, and a coefficient recovered from observations made with it.
#include <gtest/gtest.h>

#include <cmath>

#include "calibration_test_support.h"
#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_run.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

using namespace quarn::test;

std::string config_with(const std::string& physics, const std::string& parameters, long evaluations,
                        long steps) {
    return "run: lake\nobservations:\n  temperature: obs_profiles.csv\n  ice: obs_ice.csv\n"
           "periods:\n  calibration: [1, " +
           std::to_string(steps) + "]\nobjective:\n  surface_rmse: 1\n  bottom_rmse: 1\n" +
           physics + "parameters:\n" + parameters + "evaluations: " + std::to_string(evaluations) +
           "\nseed: 3\nthreads: 6\noutput: out/\n";
}

TEST(PhysicsCalibration, RecoversTheDiffusionCoefficientTheObservationsWereMadeWith) {
    // The sample lake, a year of observations made with a = 1.2e-7 m2/s; the search starts
    // from the default 6.5e-8 and knows only the range.
    constexpr long steps = 17520;
    const std::string folder = fresh_folder("physics_recovery");
    const ParameterSet set = make_run_folder(folder, 1, steps);
    PhysicsOptions truth;
    truth.thermocline_diffusion = true;
    truth.thermocline_diffusion_a = 1.2e-7;
    // The forcing adjustments stay at their defaults, so the diffusion option is all that this
    // test sets apart from the defaults in the run behind the observations. They must be on disk
    // before calibrate reads them.
    write_model_observations(folder, set, ForcingAdjustments{}, 48, truth);
    write_text(folder + "/calibrate.yaml",
               config_with("physics:\n  thermocline_diffusion: on\n",
                           "  thermocline_diffusion_a: [2.0e-8, 3.0e-7]\n", 60, steps));
    const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
    EXPECT_TRUE(config.physics.thermocline_diffusion);
    const CalibrationResult r = calibrate(config, nullptr, nullptr);
    ASSERT_TRUE(r.have_best);
    // The one varied parameter is at index 0. Five percent allows 1.14e-7 to 1.26e-7, a small part
    // of the range searched, so a result that stayed near the default 6.5e-8 fails.
    EXPECT_NEAR(r.best.values[0], 1.2e-7, 0.05 * 1.2e-7);
    EXPECT_LT(r.best.calibration[ScoreGroup::bottom].rmse, 0.05);
    // The uncalibrated run (the default a) misses the bottom clearly.
    EXPECT_GT(r.uncalibrated.calibration[ScoreGroup::bottom].rmse,
              5 * r.best.calibration[ScoreGroup::bottom].rmse);
    // Compared exactly, since the uncalibrated run takes the default itself and not a value found
    // by the search.
    EXPECT_EQ(r.uncalibrated.values[0], 6.5e-8);
    // The output folder says what par.inf cannot hold.
    EXPECT_NE(read_text(config.output_folder + "/physics.yaml").find("thermocline_diffusion: on"),
              std::string::npos);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("physics options"), std::string::npos);
}

TEST(PhysicsCalibration, PhysicsSectionMistakesNameTheConfigurationLine) {
    const std::string folder = fresh_folder("physics_mistakes");
    make_run_folder(folder, 1, 200);
    write_text(folder + "/obs_profiles.csv", "step,depth_m,temp_C\n10,0,1\n");
    write_text(folder + "/obs_ice.csv", "step,event\n");
    struct Case {
        const char* physics;
        const char* parameters;
        const char* message;
    };
    // The physics section starts at line 10, its first option on line 11.
    const Case cases[] = {
        {"physics:\n  thermocline_diffusion: maybe\n", "  fetch: [100, 1000]\n",
         "calibrate.yaml:11: thermocline_diffusion: expected on or off, found \"maybe\""},
        {"physics:\n  thermocline_mixing: on\n", "  fetch: [100, 1000]\n",
         "calibrate.yaml:11: physics: expected one of thermocline_diffusion, "},
        {"physics:\n  stable_zeta_max: 20\n", "  fetch: [100, 1000]\n",
         "calibrate.yaml:11: stable_zeta_max: expected a number from 0 to 10, found \"20\""},
        {"physics:\n  thermocline_diffusion_kz_min: 1e-3\n  thermocline_diffusion_kz_max: 1e-4\n",
         "  fetch: [100, 1000]\n",
         "calibrate.yaml:12: thermocline_diffusion_kz_min: expected no more than"},
        // Parameters start at line 10 without a physics section.
        {"", "  thermocline_diffusion_a: [1e-8, 1e-7]\n",
         "calibrate.yaml:11: parameters: thermocline_diffusion_a: varied while the physics "
         "option thermocline_diffusion is off"},
        {"physics:\n  thermocline_diffusion: on\n", "  stable_zeta_max: [0.5, 2]\n",
         "calibrate.yaml:13: parameters: stable_zeta_max: varied while the physics option "
         "stable_surface_layer is off"},
        {"physics:\n  stable_surface_layer: on\n", "  stable_zeta_max: [0.5, 20]\n",
         "calibrate.yaml:13: parameters: stable_zeta_max: expected a high bound <= 10"},
    };
    for (const Case& c : cases) {
        write_text(folder + "/calibrate.yaml", config_with(c.physics, c.parameters, 10, 200));
        try {
            read_calibration_config(folder + "/calibrate.yaml");
            // Without this line a configuration that is accepted by mistake would pass the test
            // silently.
            ADD_FAILURE() << c.message << ": no error";
        } catch (const InputError& e) {
            // A search for part of the text is enough, because the message may also hold the path
            // of the folder and, in some cases, more words than are listed here.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quarn
