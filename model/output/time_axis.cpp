// Dates of steps and time-zone conversions through the C library's time-zone database.
#include "model/output/time_axis.h"

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "model/met/met_table.h"

namespace quarn {
namespace {

// The C library reads the zone from TZ: one zone at a time, the variable restored after.
std::mutex zone_mutex;

bool offset_in_zone(const std::string& zone, std::int64_t utc, int& offset_minutes) {
    std::lock_guard<std::mutex> lock(zone_mutex);
    const char* old = std::getenv("TZ");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    const bool ok = ::localtime_r(&t, &local) != nullptr;
    offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
    if (old != nullptr) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    return ok;
}

bool zone_known(const std::string& zone) {
    if (zone.empty() || zone.find("..") != std::string::npos || zone[0] == '/') return false;
    const std::string path = "/usr/share/zoneinfo/" + zone;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char magic[4] = {};
    const bool tzif = std::fread(magic, 1, 4, f) == 4 && std::string(magic, 4) == "TZif";
    std::fclose(f);
    return tzif;
}

}  // namespace

bool zone_offset(const std::string& zone, std::int64_t utc, int& offset_minutes) {
    if (!zone_known(zone)) return false;
    return offset_in_zone(zone, utc, offset_minutes);
}

LocalTime zone_local_to_utc(const std::string& zone, std::int64_t local, std::int64_t& utc) {
    if (!zone_known(zone)) return LocalTime::unknown_zone;
    // The offsets half a day around the time cover every change of daylight saving.
    int before = 0, after = 0;
    offset_in_zone(zone, local - 43200, before);
    offset_in_zone(zone, local + 43200, after);
    int matches = 0;
    std::int64_t found = 0;
    for (const int offset : {before, after}) {
        const std::int64_t candidate = local - static_cast<std::int64_t>(offset) * 60;
        int actual = 0;
        offset_in_zone(zone, candidate, actual);
        if (actual == offset && (matches == 0 || candidate != found)) {
            ++matches;
            found = candidate;
        }
    }
    if (matches == 0) return LocalTime::nonexistent;
    if (matches > 1) return LocalTime::ambiguous;
    utc = found;
    return LocalTime::unique;
}

int TimeAxis::offset_at(std::int64_t utc) const {
    if (time_zone.empty()) return utc_offset_minutes;
    // The offsets of the UTC day of the instant, kept: a zone changes its offset at most once
    // a day, at the second found by halving.
    std::int64_t day = utc / 86400;
    if (utc % 86400 < 0) --day;
    if (day != cache_.day) {
        cache_.day = day;
        const std::int64_t begin = day * 86400;
        zone_offset(time_zone, begin, cache_.first);
        zone_offset(time_zone, begin + 86399, cache_.second);
        std::int64_t low = begin;  // has the first offset
        std::int64_t high = begin + 86399;
        while (cache_.first != cache_.second && high - low > 1) {
            const std::int64_t mid = low + (high - low) / 2;
            int offset = 0;
            zone_offset(time_zone, mid, offset);
            (offset == cache_.first ? low : high) = mid;
        }
        cache_.change = high;
    }
    return cache_.first == cache_.second || utc < cache_.change ? cache_.first : cache_.second;
}

std::string TimeAxis::stamp(long long index) const {
    const std::int64_t t = time_of(index);
    return iso_time_text(t, offset_at(t));
}

}  // namespace quarn
