// The forcing file a "par.inf" names.
#include "model/formats/named_forcing.h"

namespace quarn {

// Joins paths as plain text, without touching the disk.
std::string forcing_file_path(const std::string& par_folder, const std::string& name) {
    if (par_folder.empty() || name.empty() || name.front() == '/') return name;
    return par_folder.back() == '/' ? par_folder + name : par_folder + "/" + name;
}

std::string parameter_folder(const std::string& par_path) {
    const std::size_t slash = par_path.rfind('/');
    if (slash == std::string::npos) return "";
    // A slash at index 0 is kept, since an empty result would mean the working folder: "/par.inf"
    // gives "/".
    return slash == 0 ? "/" : par_path.substr(0, slash);
}

}  // namespace quarn
