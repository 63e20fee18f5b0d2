// The one rule by which the programs find the forcing file a "par.inf" names.
#include "model/formats/named_forcing.h"

#include <gtest/gtest.h>

#include "model/check/forcing_check.h"
#include "model/formats/parameter_set.h"
#include "model/run/memory_run.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;

TEST(NamedForcing, ARelativeNameIsTakenFromTheFolderOfParInf) {
    struct Case {
        const char* par_path;
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"par.inf", "f.txt", "f.txt"},  // the model program: from its working folder
        {"par.inf", "../f.txt", "../f.txt"},
        {"run/par.inf", "f.txt", "run/f.txt"},
        {"run/par.inf", "data/../f.txt", "run/data/../f.txt"},  // joined, not cleaned
        {"run/par.inf", " f.txt", "run/ f.txt"},                // a leading blank is kept
        {"run//par.inf", "f.txt", "run/f.txt"},
        {"/par.inf", "f.txt", "/f.txt"},
        {"/a/b/par.inf", "/data/f.txt", "/data/f.txt"},  // an absolute name as it stands
        {"run/par.inf", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forcing_file_path(parameter_folder(c.par_path), c.name), c.path)
            << c.par_path << " " << c.name;
    }
    EXPECT_EQ(parameter_folder("par.inf"), "");
    EXPECT_EQ(parameter_folder("/par.inf"), "/");
    EXPECT_EQ(parameter_folder("a/b/par.inf"), "a/b");
}

// Line 20 with blanks at its end names the file without them, whatever reads it: the reader
// of "par.inf", the checker and a run in the folder find the same file.
TEST(NamedForcing, TheCheckerAndARunInTheFolderFindTheFileBesideParInf) {
    ScratchFolder folder;
    std::vector<std::string> lines = test::default_par_lines("f.txt   ", 2);
    lines[0] = "2";
    test::write_file(folder.file("par.inf"), test::par_text(lines));
    test::write_file(folder.file("f.txt"), "1 5 4.5 1 3\r\n2 6 4.0 1.5 2\r\n3 7 3.5 1 1\r\n");
    const ParameterSet set = read_parameter_set(folder.file("par.inf"));
    EXPECT_EQ(set.forcing_file, "f.txt");
    EXPECT_EQ(forcing_file_path(parameter_folder(set.path), set.forcing_file),
              folder.file("f.txt"));
    // The working folder holds no f.txt: the checker looks beside par.inf.
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    EXPECT_STREQ(report.verdict(), "OK");
    EXPECT_EQ(report.records, 3);
    EXPECT_EQ(run_folder(folder.path()).status, 0);
}

}  // namespace
}  // namespace quarn
