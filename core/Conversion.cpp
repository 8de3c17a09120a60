#include "Conversion.hpp"

#include <charconv>
#include <cmath>
#include <memory>

#include "geodesy/Constants.hpp"
#include "geodesy/DecimalText.hpp"
#include "geodesy/FixedText.hpp"
#include "geodesy/Pipelines.hpp"
#include "geodesy/RuntimeError.hpp"
#include "geodesy/Utm.hpp"
#include "grid/GridShift.hpp"

namespace Core {

namespace {

using Geodesy::ErrorNumber;
using Geodesy::RuntimeError;

// UTM works in true radians, as PROJ does (the Gauss-Krüger pipelines keep their RhoDeg).
constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = kPi / 180;
constexpr double kDegreesPerRadian = 180 / kPi;

// A UTM easting with its zone number carries it in the millions, as Gauss-Krüger does.
constexpr double kUtmMetresPerZone = Geodesy::GaussKruegerMetresPerZone;
// Geodesy::FormatFixed blanks a value above this.
constexpr double kLargestResult = 1e13;

// clang-format off
const std::array<SystemInfo, 3> kSystems{{
    {System::GaussKrueger, "gk",  {{{9, 3}, {9, 3}, {9, 3}}},   {"Rechtswert", "Hochwert", "Höhe"}},
    {System::Geographic,   "wgs", {{{4, 10}, {4, 10}, {5, 3}}}, {"Breite", "Länge", "Höhe"}},
    {System::Utm,          "utm", {{{9, 3}, {9, 3}, {9, 3}}},   {"Ostwert", "Nordwert", "Höhe"}},
}};
// clang-format on

[[noreturn]] void Fail(ErrorNumber number, const std::string& detail) {
    throw RuntimeError(static_cast<std::int32_t>(number),
                       Geodesy::ErrorDescription(number) + " (" + detail + ")");
}

// A number for a message: the shortest text that reads back to it, with the point.
std::string Text(double value) {
    std::string text;
    Geodesy::AppendShortest(text, value);
    return text;
}

// Latitude and longitude in true radians with the height: the way between two projections.
struct Radians {
    double latitude;
    double longitude;
    double height;
};

// --- The inputs -----------------------------------------------------------------------------

void CheckGeographic(const Point& in) {
    if (!(std::fabs(in[0]) <= 90)) Fail(ErrorNumber::LatitudeOutOfRange, Text(in[0]) + "°");
    if (!(std::fabs(in[1]) <= 180)) Fail(ErrorNumber::LongitudeOutOfRange, Text(in[1]) + "°");
}

void CheckGaussKrueger(const Point& in) {
    const double zone = Geodesy::GaussKruegerZoneOf(in[0]);
    if (!(zone >= LowestGaussKruegerZone && zone <= HighestGaussKruegerZone)) {
        Fail(ErrorNumber::NoSuchZone,
             "Rechtswert " + Text(in[0]) + ": Gauß-Krüger-Zonen gibt es von -60 bis 60");
    }
    // The same error, in the same words, as the projection itself gives for such a northing.
    if (!(std::fabs(in[1]) <= Geodesy::GaussKruegerNorthingLimit))
        throw RuntimeError(ErrorNumber::OutsideRange);
}

// The zone of a UTM input and its easting without the zone number.
int UtmInputZone(const Conversion& conversion, double& easting) {
    if (!UtmEastingWithoutZone(easting)) {
        const double zone = std::floor(easting / kUtmMetresPerZone);
        if (!(zone >= LowestUtmPrefixZone && zone <= HighestUtmPrefixZone)) {
            const bool gaussKrueger = zone >= 2 && zone <= 5;
            Fail(ErrorNumber::NoSuchZone,
                 "Ostwert " + Text(easting) + ": kein UTM-Ostwert" +
                     (gaussKrueger ? " (ein Gauß-Krüger-Rechtswert der Zone " +
                                         std::to_string(static_cast<int>(zone)) + "?)"
                                   : "") +
                     "; UTM-Ostwerte tragen die Zone " + std::to_string(LowestUtmPrefixZone) +
                     " bis " + std::to_string(HighestUtmPrefixZone) +
                     " vorn (32400000) oder keine (400000)");
        }
        easting = easting - zone * kUtmMetresPerZone;
        return static_cast<int>(zone);
    }
    return conversion.utmZone.value_or(DefaultUtmInputZone);
}

void CheckReach(double longitude, double centralMeridian, double reach) {
    if (!(std::fabs(longitude - centralMeridian) <= reach)) {
        Fail(ErrorNumber::TooFarFromZone, "Länge " + Text(longitude) + "°, Mittelmeridian " +
                                              Text(centralMeridian) + "°, höchstens " +
                                              Text(reach) + "° Abstand");
    }
}

// A chosen Gauss-Krüger zone must lie near the point (longitude in degrees).
void CheckGaussKruegerReach(const Conversion& conversion, double longitude) {
    if (conversion.gkZone) CheckReach(longitude, 3.0 * *conversion.gkZone, GaussKruegerZoneReach);
}

// --- The steps ------------------------------------------------------------------------------

// Gauss-Krüger to WGS84/ETRS89 in radians: the way to UTM.
Radians GaussKruegerToRadians(const Conversion& conversion, const Point& in, GridCache& grid) {
    const Method& method = conversion.method;
    if (method.UsesGrid()) {
        double latitude = 0, longitude = 0;
        grid.Of(method.gridPath).GK2ETRS(in[0], in[1], latitude, longitude);
        return {latitude * kRadiansPerDegree, longitude * kRadiansPerDegree, in[2]};
    }
    Radians out{};
    Geodesy::GK2WGS84(in[0], in[1], in[2], method.parameters, out.latitude, out.longitude,
                      out.height);
    return out;
}

// WGS84/ETRS89 in degrees to Gauss-Krüger, as the window GPS2GK computes it.
Point DegreesToGaussKrueger(const Conversion& conversion, const Point& in, GridCache& grid) {
    CheckGaussKruegerReach(conversion, in[1]);
    Point out{};
    const Method& method = conversion.method;
    if (method.UsesGrid()) {
        grid.Of(method.gridPath).ETRS2GK(in[0], in[1], conversion.gkZone, out[0], out[1]);
        out[2] = in[2];  // the grid is two-dimensional
    } else {
        Geodesy::WGS2GK(in[0] / Geodesy::RhoDeg, in[1] / Geodesy::RhoDeg, in[2], method.parameters,
                        conversion.gkZone, out[0], out[1], out[2]);
    }
    return out;
}

Point RadiansToUtm(const Conversion& conversion, const Radians& in, int& zoneUsed) {
    const double longitude = in.longitude * kDegreesPerRadian;
    int zone = 0;
    if (conversion.utmZone) {
        zone = *conversion.utmZone;
        CheckReach(longitude, Geodesy::UtmCentralMeridian(zone), UtmZoneReach);
    } else {
        // The 6° zone the point lies in; the meridian 180° belongs to zone 60.
        zone = static_cast<int>(std::floor((longitude + 180) / 6)) + 1;
        if (zone > HighestUtmZone) zone = HighestUtmZone;
    }
    zoneUsed = zone;
    const double l = in.longitude - Geodesy::UtmCentralMeridian(zone) * kRadiansPerDegree;
    Point out{0, 0, in.height};
    Geodesy::Geographic2Utm(in.latitude, l, out[0], out[1]);
    if (conversion.utmZonePrefix ||
        (conversion.utmZoneUnlessDefault && zone != DefaultUtmInputZone))
        out[0] = out[0] + zone * kUtmMetresPerZone;
    return out;
}

Radians UtmToRadians(const Conversion& conversion, const Point& in, int& zoneUsed) {
    double easting = in[0];
    const int zone = UtmInputZone(conversion, easting);
    zoneUsed = zone;
    if (!(std::fabs(in[1]) < Geodesy::UtmPoleNorthing))
        Fail(ErrorNumber::OutsideRange, "Nordwert " + Text(in[1]));
    Radians out{0, 0, in[2]};
    double l = 0;
    Geodesy::Utm2Geographic(easting, in[1], out.latitude, l);
    const double centralMeridian = Geodesy::UtmCentralMeridian(zone);
    CheckReach(l * kDegreesPerRadian + centralMeridian, centralMeridian, UtmZoneReach);
    out.longitude = l + centralMeridian * kRadiansPerDegree;
    return out;
}

Point RadiansToGaussKrueger(const Conversion& conversion, const Radians& in, GridCache& grid) {
    const Method& method = conversion.method;
    if (method.UsesGrid()) {
        return DegreesToGaussKrueger(
            conversion,
            {in.latitude * kDegreesPerRadian, in.longitude * kDegreesPerRadian, in.height}, grid);
    }
    CheckGaussKruegerReach(conversion, in.longitude * kDegreesPerRadian);
    Point out{};
    Geodesy::WGS2GK(in.latitude, in.longitude, in.height, method.parameters, conversion.gkZone,
                    out[0], out[1], out[2]);
    return out;
}

Point Convert(const Conversion& conversion, const Point& in, GridCache& grid, int& utmZone) {
    const Method& method = conversion.method;
    switch (conversion.from) {
        case System::GaussKrueger:
            CheckGaussKrueger(in);
            if (conversion.to == System::Utm)
                return RadiansToUtm(conversion, GaussKruegerToRadians(conversion, in, grid),
                                    utmZone);
            if (conversion.to == System::Geographic) {
                // As the window Korvan computes it: the seed's degrees, or PROJ's.
                Point out{};
                if (method.UsesGrid()) {
                    grid.Of(method.gridPath).GK2ETRS(in[0], in[1], out[0], out[1]);
                    out[2] = in[2];
                } else {
                    Geodesy::GK2WGS84(in[0], in[1], in[2], method.parameters, out[0], out[1],
                                      out[2]);
                    out[0] = out[0] * Geodesy::RhoDeg;
                    out[1] = out[1] * Geodesy::RhoDeg;
                }
                return out;
            }
            break;
        case System::Geographic:
            CheckGeographic(in);
            if (conversion.to == System::GaussKrueger)
                return DegreesToGaussKrueger(conversion, in, grid);
            if (conversion.to == System::Utm) {
                return RadiansToUtm(conversion,
                                    {in[0] * kRadiansPerDegree, in[1] * kRadiansPerDegree, in[2]},
                                    utmZone);
            }
            break;
        case System::Utm: {
            if (conversion.to == System::GaussKrueger)
                return RadiansToGaussKrueger(conversion, UtmToRadians(conversion, in, utmZone),
                                             grid);
            if (conversion.to == System::Geographic) {
                const Radians r = UtmToRadians(conversion, in, utmZone);
                return {r.latitude * kDegreesPerRadian, r.longitude * kDegreesPerRadian, r.height};
            }
            break;
        }
    }
    throw RuntimeError(ErrorNumber::InvalidArgument);
}

void CheckResult(System system, const Point& out) {
    if (system == System::Geographic) {
        if (!(std::fabs(out[0]) <= 90))
            Fail(ErrorNumber::ResultOutsideDomain, "Breite " + Text(out[0]) + "°");
        if (!(std::fabs(out[1]) <= 180))
            Fail(ErrorNumber::ResultOutsideDomain, "Länge " + Text(out[1]) + "°");
    }
    for (const double value : out) {
        if (!(std::fabs(value) <= kLargestResult)) Fail(ErrorNumber::ResultTooLarge, Text(value));
    }
}

}  // namespace

bool UtmEastingWithoutZone(double easting) noexcept {
    return std::fabs(easting) < kUtmMetresPerZone;
}

GridCache::GridCache() = default;
GridCache::~GridCache() = default;
GridCache::GridCache(GridCache&&) noexcept = default;
GridCache& GridCache::operator=(GridCache&&) noexcept = default;

Grid::Transformer& GridCache::Of(const std::string& path) {
    if (!transformer_ || transformer_->Path() != path) {
        transformer_.reset();
        transformer_ = std::make_unique<Grid::Transformer>(path);
    }
    return *transformer_;
}

Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid, int& utmZone) {
    utmZone = 0;
    const Point out = Convert(conversion, in, grid, utmZone);
    CheckResult(conversion.to, out);
    return out;
}

Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid) {
    int utmZone = 0;
    return ConvertPoint(conversion, in, grid, utmZone);
}

Point ConvertPoint(const Conversion& conversion, const Point& in, int& utmZone) {
    GridCache grid;
    return ConvertPoint(conversion, in, grid, utmZone);
}

Point ConvertPoint(const Conversion& conversion, const Point& in) {
    GridCache grid;
    return ConvertPoint(conversion, in, grid);
}

const SystemInfo& Info(System system) {
    for (const SystemInfo& info : kSystems) {
        if (info.system == system) return info;
    }
    return kSystems[0];
}

std::array<std::string, 3> FixedTexts(System system, const Point& values) {
    const auto& widths = Info(system).widths;
    std::array<std::string, 3> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = Geodesy::FormatFixed(values[i], widths[i].places, widths[i].decimals);
    return texts;
}

}  // namespace Core
