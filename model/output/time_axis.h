// The dates of a run's steps: the first step's instant, the step, and the UTC offset of the
// written stamps, fixed or from a time zone with daylight saving.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

namespace quarn {

struct TimeAxis {
    std::int64_t start = 0;      // s since 1970-01-01 00:00 UTC of result line 1 (step 0)
    std::int64_t step = 0;       // s
    int utc_offset_minutes = 0;  // of the written stamps, when time_zone is empty
    std::string time_zone;       // an IANA name ("America/Chicago"); "" for the fixed offset

    std::int64_t time_of(long long index) const { return start + step * index; }
    // The offset of the written stamp of an instant [minutes east of UTC].
    int offset_at(std::int64_t utc) const;
    // "2015-01-01T00:00:00-06:00" of step `index`.
    std::string stamp(long long index) const;

private:
    struct DayOffsets {
        std::int64_t day = INT64_MIN;  // UTC day held
        int first = 0;                 // offset at its start
        int second = 0;                // offset at its end
        std::int64_t change = 0;       // first second with the second offset
    };
    mutable DayOffsets cache_;
};

// The offset from UTC [minutes] of a time zone at an instant. False when the zone is unknown
// to the system's time-zone database.
bool zone_offset(const std::string& zone, std::int64_t utc, int& offset_minutes);

enum class LocalTime { unique, nonexistent, ambiguous, unknown_zone };
// The instant of a local wall-clock time (given as seconds since 1970 as if it were UTC) in a
// time zone: unique, or a time skipped (nonexistent) or met twice (ambiguous) by a change of
// daylight saving.
LocalTime zone_local_to_utc(const std::string& zone, std::int64_t local, std::int64_t& utc);

}  // namespace quarn
