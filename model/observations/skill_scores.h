// Skill scores of matched observations, and the names by which objectives refer to them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/observations/observation_matching.h"

namespace quarn {

// Scores of modelled against observed values, in the unit of the values. Undefined scores are
// NaN: all but n when there is no pair, NSE also when fewer than two pairs or the observed
// values do not vary.
struct Scores {
    long n = 0;
    double bias = 0;  // mean of modelled - observed
    double rmse = 0;
    double mae = 0;
    double nse = 0;  // 1 - sum (m - o)^2 / sum (o - mean o)^2
};

Scores compute_scores(const std::vector<MatchedPair>& pairs);

struct ScoreTable {
    std::array<Scores, score_group_count> groups;

    const Scores& operator[](ScoreGroup g) const { return groups[static_cast<int>(g)]; }
};

ScoreTable score_matches(const Matches& matches);

enum class ScoreKind { n, bias, rmse, mae, nse };

// A score of a group, named "<group>_<kind>" (surface_rmse, bottom_bias, ice_days_rmse).
struct ScoreName {
    ScoreGroup group = ScoreGroup::surface;
    ScoreKind kind = ScoreKind::rmse;
};

std::optional<ScoreName> parse_score_name(std::string_view text);
std::string score_name_text(ScoreName name);
// Every valid name, group by group.
std::vector<ScoreName> all_score_names();

double score_value(const ScoreTable& table, ScoreName name);

// The value an objective minimises for the score: the absolute bias, 1 - NSE, n itself
// (rarely wanted), RMSE and MAE as they are; NaN stays NaN.
double objective_term(const ScoreTable& table, ScoreName name);

}  // namespace quarn
