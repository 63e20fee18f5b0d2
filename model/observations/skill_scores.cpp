// Bias, RMSE, MAE and NSE of matched pairs, and their names.
#include "model/observations/skill_scores.h"

#include <cmath>
#include <limits>

namespace quarn {
namespace {

// NaN compares unequal to everything, itself included, so code that receives a score has to test
// for it with std::isnan.
constexpr double not_defined = std::numeric_limits<double>::quiet_NaN();

struct KindName {
    ScoreKind kind;
    const char* text;
};
// The order here is the order of the kinds within each group in all_score_names. A kind without an
// entry would get the bare group name as its text, and no name would parse to it.
constexpr KindName kind_names[] = {{ScoreKind::n, "n"},
                                   {ScoreKind::bias, "bias"},
                                   {ScoreKind::rmse, "rmse"},
                                   {ScoreKind::mae, "mae"},
                                   {ScoreKind::nse, "nse"}};

}  // namespace

Scores compute_scores(const std::vector<MatchedPair>& pairs) {
    Scores s;
    s.n = static_cast<long>(pairs.size());
    if (pairs.empty()) {
        s.bias = s.rmse = s.mae = s.nse = not_defined;
        return s;
    }
    double sum_diff = 0, sum_sq = 0, sum_abs = 0, sum_obs = 0;
    for (const MatchedPair& p : pairs) {
        const double d = p.modelled - p.observed;
        sum_diff += d;
        sum_sq += d * d;
        sum_abs += std::fabs(d);
        sum_obs += p.observed;
    }
    const double n = static_cast<double>(pairs.size());
    s.bias = sum_diff / n;
    s.rmse = std::sqrt(sum_sq / n);
    s.mae = sum_abs / n;
    const double mean_obs = sum_obs / n;
    double spread = 0;
    for (const MatchedPair& p : pairs) spread += (p.observed - mean_obs) * (p.observed - mean_obs);
    // Observed 4 and 6 with modelled 5 and 7 give sum_sq 2 and spread 2, so NSE is 0: no better
    // than using the observed mean. A single pair or constant observations have no spread to
    // divide by.
    s.nse = pairs.size() >= 2 && spread > 0 ? 1 - sum_sq / spread : not_defined;
    return s;
}

ScoreTable score_matches(const Matches& matches) {
    ScoreTable t;
    for (int g = 0; g < score_group_count; ++g) t.groups[g] = compute_scores(matches.groups[g]);
    return t;
}

std::optional<ScoreName> parse_score_name(std::string_view text) {
    // Comparing with every generated name avoids splitting the text at an underscore, which group
    // names such as "ice_on_days" also contain. The match is exact, including case.
    for (const ScoreName& name : all_score_names()) {
        if (score_name_text(name) == text) return name;
    }
    return std::nullopt;
}

std::string score_name_text(ScoreName name) {
    std::string text = score_group_name(name.group);
    for (const KindName& k : kind_names) {
        if (k.kind == name.kind) return text + "_" + k.text;
    }
    return text;
}

std::vector<ScoreName> all_score_names() {
    std::vector<ScoreName> names;
    for (int g = 0; g < score_group_count; ++g) {
        // The cast relies on the ScoreGroup values running from 0 without gaps.
        for (const KindName& k : kind_names) names.push_back({static_cast<ScoreGroup>(g), k.kind});
    }
    return names;
}

double score_value(const ScoreTable& table, ScoreName name) {
    const Scores& s = table[name.group];
    switch (name.kind) {
        case ScoreKind::n:
            return static_cast<double>(s.n);
        case ScoreKind::bias:
            return s.bias;
        case ScoreKind::rmse:
            return s.rmse;
        case ScoreKind::mae:
            return s.mae;
        case ScoreKind::nse:
            return s.nse;
    }
    return not_defined;
}

// Smaller has to mean better for a minimiser: without the absolute value a bias of -2 would beat a
// perfect 0, and an NSE of 0.8 becomes 0.2.
double objective_term(const ScoreTable& table, ScoreName name) {
    const double v = score_value(table, name);
    switch (name.kind) {
        case ScoreKind::bias:
            return std::fabs(v);
        case ScoreKind::nse:
            return 1 - v;
        default:
            return v;
    }
}

}  // namespace quarn
