// The three result files: headers, data lines, and what an empty run leaves.
#include "model/formats/result_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::read_file;
using test::ScratchFolder;

// These tests fix the exact bytes of the result files, from the headings through number formatting
// to line ends, and how the files behave when they are opened over something older. Opening
// empties the files, the headings appear only once lines have been written, and the content is
// compared after close, since lines pass through a buffer. A shared lake state gives known figures
// for the lines, so the expected text can be checked by hand. A symbolic link in place of a result
// file must stop the opening and leave the linked file unchanged.
const char* const temperature_header =
    "           step    Surfmod   Meanmod    Botmod   Botsedmax MixedLayer  Ice Tempr\r\n";
const char* const depth_header = "      step   Mixlayer      Ice      Snow    Botsedmax\r\n";
const char* const flux_header =
    "           step             LW Net          Sensible           Latent             Total"
    "            SW Net\r\n";

// The initial state of a lake-mixed start at 4.5 C on a 21 m lake with 5 m of sediments.
LakeState lake_mixed_at_4_5() {
    LakeState s;
    // The state holds kelvin and the files show Celsius, so this prints as 4.50.
    s.surface_temp = s.mean_water_temp = s.bottom_temp = s.mixed_layer_temp = 4.5 + 273.15;
    // 278.13 K less 273.15 is 4.98, a value that differs from the water temperatures and so shows
    // up if columns are swapped.
    s.sediment_layer_temp = 278.13;
    s.ice_surface_temp = s.snow_surface_temp = 273.15;
    s.mixed_layer_depth = 21;
    s.sediment_layer_depth = 5;
    return s;
}

TEST(ResultFiles, HeadersAndFirstDataLines) {
    ScratchFolder folder;
    ResultFiles files(folder.path());
    // Steps are counted from 0 in the call and from 1 in the file, so this call gives the line
    // numbered 1.
    files.write_state_lines(0, lake_mixed_at_4_5());
    files.write_flux_line(0, -63.4234, 74.1854, 54.6804, -192.2892, 0);
    LakeState later = lake_mixed_at_4_5();
    // In Celsius this is -1234567.89, which takes 11 characters in a column of 10, so the column
    // is filled with asterisks and the later columns keep their places.
    later.surface_temp = -1234567.891 + 273.15;
    // 0.125 lies exactly between 0.12 and 0.13 and is exact in binary; the expected text has 0.12,
    // the even neighbour.
    later.ice_thickness = 0.125;
    files.write_state_lines(1, later);
    // 1e20 with three decimals does not fit the 18 characters of a flux column, so 18 asterisks
    // are expected. The zeros for sensible and latent heat must print as 0.000, without a minus
    // sign from the change of sign.
    files.write_flux_line(1, 1e20, 0, 0, 0, 812.5);
    files.close();

    EXPECT_EQ(
        read_file(folder.file("Temperature.txt")),
        std::string(temperature_header) +
            "              1      4.50      4.50      4.50      4.98      4.50      0.00\r\n"
            "              2**********      4.50      4.50      4.98      4.50      0.00\r\n");
    EXPECT_EQ(read_file(folder.file("Depth.txt")),
              std::string(depth_header) +
                  "         1     21.00      0.00      0.00      5.00\r\n"
                  "         2     21.00      0.12      0.00      5.00\r\n");
    // Sensible and latent show with the sign of heating the lake.
    EXPECT_EQ(read_file(folder.file("Flux.txt")),
              std::string(flux_header) +
                  "              1           -63.423           -74.185           -54.680"
                  "          -192.289             0.000\r\n"
                  "              2******************             0.000             0.000"
                  "             0.000           812.500\r\n");
}

TEST(ResultFiles, LineLengths) {
    // The 2 added in these sums is the carriage return and line feed. The heading may be longer
    // than the data lines: a temperature line has 15 + 6 * 10 = 75 characters under a heading of
    // 80.
    EXPECT_EQ(std::string(temperature_header).size(), 80u + 2);
    EXPECT_EQ(std::string(depth_header).size(), 53u + 2);
    EXPECT_EQ(std::string(flux_header).size(), 105u + 2);
}

TEST(ResultFiles, OpeningEmptiesOlderFilesAtOnce) {
    // A run stopped at any moment after the opening (killed, or at a bad first record) never
    // leaves an older run's lines behind its own.
    ScratchFolder folder;
    test::write_file(folder.file("Depth.txt"), "old content\r\n");
    ResultFiles files(folder.path());
    // The file is read while the result files are still open, which shows that the emptying
    // happens in the constructor and does not wait for a write or for close.
    EXPECT_EQ(read_file(folder.file("Depth.txt")), "");
    files.close();
    // Closing without a single line adds no heading, so an empty run leaves files of zero bytes.
    EXPECT_EQ(read_file(folder.file("Depth.txt")), "");
    EXPECT_TRUE(test::file_exists(folder.file("Temperature.txt")));
    EXPECT_EQ(read_file(folder.file("Temperature.txt")), "");
}

TEST(ResultFiles, ALinkInPlaceOfAResultFileIsNeverFollowed) {
    // Even when a link appears after the checks before the run, the opening refuses it.
    ScratchFolder folder;
    test::write_file(folder.file("par.inf"), "keep\r\n");
    // The link text is relative and is resolved from the folder that holds the link, so it leads
    // to the par.inf written above.
    ASSERT_EQ(::symlink("par.inf", folder.file("Depth.txt").c_str()), 0);
    try {
        ResultFiles files(folder.path());
        ADD_FAILURE() << "wrote through a link";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("Depth.txt: the name is a symbolic link"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(read_file(folder.file("par.inf")), "keep\r\n");
}

TEST(ResultFiles, AnOlderLongerFileIsCutAfterTheNewLines) {
    ScratchFolder folder;
    // 5000 bytes are far more than the 55 of the heading and 52 of the one line, so leftover old
    // content would show after byte 107.
    test::write_file(folder.file("Depth.txt"), std::string(5000, 'x'));
    ResultFiles files(folder.path());
    files.write_state_lines(0, lake_mixed_at_4_5());
    files.close();
    EXPECT_EQ(read_file(folder.file("Depth.txt")),
              std::string(depth_header) + "         1     21.00      0.00      0.00      5.00\r\n");
}

TEST(ResultFiles, ManyLinesGoThroughTheBuffer) {
    ScratchFolder folder;
    ResultFiles files(folder.path());
    for (int i = 0; i < 5000; ++i) files.write_state_lines(i, lake_mixed_at_4_5());
    files.close();
    const std::string depth = read_file(folder.file("Depth.txt"));
    EXPECT_EQ(depth.size(), 55u + 5000 * 52);
    // The last call passes 4999, which is shown as 5000.
    EXPECT_EQ(depth.substr(depth.size() - 52),
              "      5000     21.00      0.00      0.00      5.00\r\n");
}

}  // namespace
}  // namespace quarn
