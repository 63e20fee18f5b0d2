// Formatting a batch record as a summary row.
#include "model/batch/batch_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/batch/summary_file.h"
#include "model/support/number_format.h"

namespace quarn {
namespace {

// Turns a run's record into the text cells of one summary row and builds the header for those
// rows. Header and row are separate lists that must agree in order and count, so a new column goes
// into both at the same place. Both depend on the same `scores` flag, and the header's length
// fixes the row's width, so failed and unscored runs are filled up with empty cells. Winters and
// stratified periods vary in number, so each of their lists is packed into a single cell with this
// separator, which is not the comma that parts the cells.
constexpr const char* list_separator = ";";

// Two winters with on steps 120 and 8900 give "120;8900"; no winters give an empty cell. `value`
// must return text for one element.
template <class Season, class Value>
std::string joined(const std::vector<Season>& seasons, Value value) {
    std::string s;
    for (std::size_t k = 0; k < seasons.size(); ++k) {
        if (k > 0) s += list_separator;
        s += value(seasons[k]);
    }
    return s;
}

}  // namespace

std::string number_text(double value) {
    // Handled before to_chars, which may add a sign to a NaN; here both signs give the same text.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[64];
    // The shortest form of a double fits well within 64 characters, so the error code is not
    // looked at. No terminating zero is written, hence the string is cut at `result.ptr`.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::vector<std::string> summary_header(bool scores) {
    std::vector<std::string> header{"name",
                                    summary_line_column,
                                    "status",
                                    "message",
                                    "steps",
                                    "seconds",
                                    "ice_winters",
                                    "ice_on_steps",
                                    "ice_off_steps",
                                    "winter_max_ice_thickness_m",
                                    "max_ice_thickness_m",
                                    "max_surface_temp_c",
                                    "mean_surface_temp_c",
                                    "mean_mixed_layer_depth_m"};
    if (scores)
        for (const ScoreName& name : all_score_names()) header.push_back(score_name_text(name));
    header.insert(header.end(), {"stratified_periods", "stratified_start_steps",
                                 "stratified_end_steps", "stratified_days"});
    return header;
}

std::string record_status(const BatchRecord& r) {
    // Failure is tested first: a run that broke before its first step is "failed", not "no_steps".
    if (!r.ok) return "failed";
    return r.steps == 0 ? "no_steps" : "ok";
}

std::vector<std::string> summary_fields(const BatchRecord& r, bool scores) {
    const std::size_t width = summary_header(scores).size();
    const std::string seconds = fixed_number_text(r.seconds, 6);
    std::vector<std::string> fields{r.name,    std::to_string(r.line),  record_status(r),
                                    r.message, std::to_string(r.steps), seconds};
    if (!r.ok) {
        // Six cells are filled so far; without scores the header has 18 columns, so 12 empty ones
        // are added.
        fields.resize(width);
        return fields;
    }
    const RunSummary& s = r.summary;
    const std::vector<IceSeason>& w = r.winters;
    fields.push_back(std::to_string(w.size()));
    fields.push_back(joined(w, [](const IceSeason& k) { return std::to_string(k.on_step); }));
    fields.push_back(joined(w, [](const IceSeason& k) { return std::to_string(k.off_step); }));
    fields.push_back(
        joined(w, [](const IceSeason& k) { return number_text(k.max_ice_thickness_m); }));
    fields.push_back(number_text(s.max_ice_thickness_m));
    fields.push_back(number_text(s.max_surface_temp_c));
    fields.push_back(number_text(s.mean_surface_temp_c));
    fields.push_back(number_text(s.mean_mixed_layer_depth_m));
    if (scores) {
        // Marks where the score cells begin, so that the resize below can pad an unscored run.
        // Without that padding the stratified cells would slide left into the score columns.
        const std::size_t first_score = fields.size();
        if (r.scored)
            for (const ScoreName& name : all_score_names()) {
                const double v = score_value(r.scores, name);
                // Counts are printed as whole numbers because number_text picks the shortest form,
                // which for 100000 is "1e+05".
                fields.push_back(name.kind == ScoreKind::n ? std::to_string(long(v))
                                                           : number_text(v));
            }
        fields.resize(first_score + all_score_names().size());
    }
    using Period = StratifiedPeriod;
    const std::vector<Period>& p = s.stratified;
    fields.push_back(std::to_string(p.size()));
    fields.push_back(joined(p, [](const Period& k) { return std::to_string(k.start_step); }));
    fields.push_back(joined(p, [](const Period& k) { return std::to_string(k.end_step); }));
    fields.push_back(joined(p, [](const Period& k) { return number_text(k.days); }));
    // Changes nothing while header and row agree. If they drift apart it pads or cuts without an
    // error, so a mismatch shows up only as misplaced cells.
    fields.resize(width);
    return fields;
}

}  // namespace quarn
