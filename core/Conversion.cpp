/*
 * Converts one point between Gauss-Krüger, geographic ETRS89/WGS84 and UTM coordinates, and finds
 * the grid files that the datum and height transformations need. Most conversions pass through an
 * Etrs position: ToEtrs builds it from the input system and FromEtrs turns it into the output
 * system. Each Gauss-Krüger half picks its datum transformation with StepsOf and tries it through
 * FirstThatHolds, which records the row it used in the Route. A Gauss-Krüger pair on one datum
 * skips ETRS89 and goes through ChangeZone. ConvertPoint then may replace the height through the
 * quasigeoid, flags a point far outside the chosen state and checks the result, while a caller's
 * GridCache keeps opened grid transformers across calls.
 */
#include "Conversion.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "geodesy/Constants.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/DecimalText.hpp"
#include "geodesy/FixedText.hpp"
#include "geodesy/Pipelines.hpp"
#include "geodesy/RuntimeError.hpp"
#include "geodesy/TransverseMercator.hpp"
#include "geodesy/Utm.hpp"
#include "grid/GridFile.hpp"
#include "grid/GridShift.hpp"
#include "platform/Files.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsPlace.hpp"

namespace Core {

namespace {

using Geodesy::ErrorNumber;
using Geodesy::RuntimeError;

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
    // Builds the message from the error number's standard description with the detail in
    // parentheses, so every failure here carries both the number and the offending value.
    throw RuntimeError(static_cast<std::int32_t>(number),
                       Geodesy::ErrorDescription(number) + " (" + detail + ")");
}

// A number for a message: the shortest text that reads back to it, with the point.
std::string Text(double value) {
    std::string text;
    Geodesy::AppendShortest(text, value);
    return text;
}

// A position on ETRS89/WGS84 between the two halves of a path. Its angles stay in the unit of
// the step that made them until the next step needs the other one: the seven-parameter path
// turns degrees into radians and back with RhoDeg, every other step with π, and each path that
// existed before the tables keeps its arithmetic to the bit.
struct Etrs {
    double latitude;
    double longitude;
    double height;
    bool degrees;  // else radians
    bool rhoDeg;   // radians of the seven-parameter path (GK2WGS84)
};

// The input point is taken as it is, marked as degrees, with its height unchanged.
Etrs FromDegrees(const Point& in) {
    return {in[0], in[1], in[2], true, false};
}

// Only the GK2WGS84 step passes rhoDeg as true; every other radian result uses π-based factors.
Etrs FromRadians(double latitude, double longitude, double height, bool rhoDeg = false) {
    return {latitude, longitude, height, false, rhoDeg};
}

// A position goes back to degrees with the same constant it came with: RhoDeg for the
// seven-parameter path, DegreesPerRadian otherwise. The height is never touched.
Point ToDegrees(const Etrs& e) {
    if (e.degrees) return {e.latitude, e.longitude, e.height};
    const double factor = e.rhoDeg ? Geodesy::RhoDeg : Geodesy::DegreesPerRadian;
    return {e.latitude * factor, e.longitude * factor, e.height};
}

// Radians for a step; the seven-parameter path divides by RhoDeg.
Etrs ToRadians(const Etrs& e, bool sevenParameters = false) {
    // A position already in radians comes back unchanged, even with sevenParameters set, so the
    // flag only decides how a degree position is divided. The result always carries rhoDeg false.
    if (!e.degrees) return e;
    if (sevenParameters)
        return FromRadians(e.latitude / Geodesy::RhoDeg, e.longitude / Geodesy::RhoDeg, e.height);
    return FromRadians(e.latitude * Geodesy::RadiansPerDegree,
                       e.longitude * Geodesy::RadiansPerDegree, e.height);
}

// --- The inputs -----------------------------------------------------------------------------

void CheckGeographic(const Point& in) {
    // The negated comparisons also reject NaN, since any comparison with NaN is false; a latitude
    // of 90.5 or a longitude of -180.1 fails here.
    if (!(std::fabs(in[0]) <= 90)) Fail(ErrorNumber::LatitudeOutOfRange, Text(in[0]) + "°");
    if (!(std::fabs(in[1]) <= 180)) Fail(ErrorNumber::LongitudeOutOfRange, Text(in[1]) + "°");
}

void CheckGaussKrueger(const GaussKruegerSystem& gk, const Point& in) {
    // The zone is read from the easting itself, so this check depends only on the input and the
    // system.
    const double zone = Geodesy::GaussKruegerZoneOf(in[0]);
    const bool six = gk.zones == Projection::GaussKrueger6;
    // Six-degree zones start at 1, while three-degree zones may start lower, as the message's
    // range shows; the negated test also rejects a NaN zone.
    if (!(zone >= (six ? 1 : LowestGaussKruegerZone) && zone <= HighestGaussKruegerZone)) {
        Fail(ErrorNumber::NoSuchZone, "Rechtswert " + Text(in[0]) +
                                          (six ? ": 6°-Zonen gibt es von 1 bis 60"
                                               : ": Gauß-Krüger-Zonen gibt es von -60 bis 60"));
    }
    // A zone of 0 in the system means any zone is accepted.
    if (gk.zone != 0 && zone != gk.zone) {
        Fail(ErrorNumber::NoSuchZone,
             "Rechtswert " + Text(in[0]) + " liegt nicht in Zone " + std::to_string(gk.zone));
    }
    // The same error, in the same words, as the projection itself gives for such a northing.
    if (!(std::fabs(in[1]) <= Geodesy::GaussKruegerNorthingLimit))
        throw RuntimeError(ErrorNumber::OutsideRange);
}

// The zone of a UTM input and its easting without the zone number.
int UtmInputZone(const Conversion& conversion, double& easting) {
    // An easting below one zone's worth of metres in magnitude carries no zone: it stays unchanged
    // and the zone comes from the conversion's choice or DefaultUtmInputZone.
    if (!UtmEastingWithoutZone(easting)) {
        // The zone is the easting's leading part; as the message's example reads, 32400000 splits
        // into zone 32 and the easting 400000.
        const double zone = std::floor(easting / kUtmMetresPerZone);
        if (!(zone >= LowestUtmPrefixZone && zone <= HighestUtmPrefixZone)) {
            // A prefix of 2 to 5 is offered in the message as a possible Gauss-Krüger zone, since
            // such eastings lie in that range.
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
        // easting is an in/out parameter: the caller receives it without the zone prefix.
        easting = easting - zone * kUtmMetresPerZone;
        return static_cast<int>(zone);
    }
    return conversion.utmZone.value_or(DefaultUtmInputZone);
}

// Both angles are in degrees; the negated test also fails for NaN.
void CheckReach(double longitude, double centralMeridian, double reach) {
    if (!(std::fabs(longitude - centralMeridian) <= reach)) {
        Fail(ErrorNumber::TooFarFromZone, "Länge " + Text(longitude) + "°, Mittelmeridian " +
                                              Text(centralMeridian) + "°, höchstens " +
                                              Text(reach) + "° Abstand");
    }
}

// --- Which transformation ---------------------------------------------------------------------

enum class StepKind { UserParameters, Helmert, Grid };

// One transformation of a datum to ETRS89, as a path takes it.
struct Step {
    // UserParameters uses the method's own seven parameters, Helmert the row's Helmert set, and
    // Grid the file named by gridPath.
    StepKind kind;
    const TransformationRow* row;  // nothing for a grid of the user's own
    const std::string* gridPath;   // of Grid
};

// At most every grid of a datum and its Helmert.
struct Steps {
    // Holds the steps inline; Add ignores a step beyond the eighth, so the count never exceeds the
    // array.
    std::array<Step, 8> steps{};
    // Only the first count entries are valid; begin and end span exactly these.
    std::size_t count = 0;

    void Add(const Step& step) {
        if (count < steps.size()) steps[count++] = step;
    }
    // begin and end let FirstThatHolds walk the steps by pointer and compare against the last one.
    [[nodiscard]] const Step* begin() const { return steps.data(); }
    [[nodiscard]] const Step* end() const { return steps.data() + count; }
};

// Returns the part after the last slash or backslash, the whole path when there is none, and an
// empty view when the path ends in a separator.
std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The transformations to try for `datum`, the one to take first in front. A grid of another
// datum is meant for the other side of the path (`otherSide`, when it is Gauss-Krüger): this
// side then takes its own default. The official method has exactly one: its state's.
Steps StepsOf(const Method& method, State state, Datum datum, std::optional<Datum> otherSide) {
    // Each branch here adds exactly one step, so FirstThatHolds never runs out of steps.
    Steps steps;
    // The official method takes its state's grid when OfficialTransformation found its file, else
    // that row's Helmert.
    if (method.official) {
        const OfficialChoice official = OfficialTransformation(state, datum, method.grids);
        if (official.grid != nullptr) {
            steps.Add({StepKind::Grid, official.row, &official.grid->path});
        } else {
            steps.Add({StepKind::Helmert, official.row, nullptr});
        }
        return steps;
    }
    // An unknown file name gives no row: it is a grid of the user's own and is used for whichever
    // datum asks for it.
    const TransformationRow* row =
        method.UsesGrid() ? GridRowOf(FileName(method.gridPath)) : nullptr;
    // A known grid of another datum that is the other Gauss-Krüger side belongs to that side; this
    // side then falls to its default below.
    const bool gridOfOtherSide = row != nullptr && row->datum != datum && otherSide == row->datum;
    if (method.UsesGrid() && !gridOfOtherSide) {
        // A known grid whose datum is neither this side nor the other side is refused rather than
        // applied to the wrong datum.
        if (row != nullptr && row->datum != datum) {
            Fail(ErrorNumber::InvalidArgument, "das Gitter " + std::string(row->name) +
                                                   " gilt für " +
                                                   std::string(RowOf(row->datum).name) +
                                                   ", nicht für " + std::string(RowOf(datum).name));
        }
        steps.Add({StepKind::Grid, row, &method.gridPath});
    } else if (datum == Datum::Dhdn) {
        // DHDN's default is the user's seven-parameter set, recorded as the first transformation
        // row.
        steps.Add({StepKind::UserParameters, &Transformations()[0], nullptr});
    } else {
        // Any other datum takes its Helmert row.
        steps.Add({StepKind::Helmert, HelmertOf(datum), nullptr});
    }
    return steps;
}

// The zone of a Gauss-Krüger easting, and the transverse Mercator of zone `zone` of `gk` (the
// systems other than DHDN's seven-parameter path).
int ZoneOf(double easting) {
    // The cast truncates toward zero.
    return static_cast<int>(Geodesy::GaussKruegerZoneOf(easting));
}

// Scale 1 and a false easting of zone times the metres per zone plus the Gauss-Krüger false
// easting, so each zone's eastings carry its number in front.
Geodesy::TransverseMercator ZoneProjection(const GaussKruegerSystem& gk, int zone) {
    return {*RowOf(gk.datum).ellipsoid, 1,
            zone * Geodesy::GaussKruegerMetresPerZone + Geodesy::GaussKruegerFalseEasting};
}

// Latitude and longitude of a Gauss-Krüger point on its own datum: within some hundred metres of
// ETRS89, enough to tell which state's grid may hold it.
std::array<double, 2> RoughPosition(const GaussKruegerSystem& gk, const Point& in) {
    // Projects back on the point's own datum ellipsoid, with no datum shift, giving degrees as
    // ConvertPoint passes them on to FarOutside.
    const int zone = ZoneOf(in[0]);
    double latitude = 0, longitude = 0;
    ZoneProjection(gk, zone).Reverse(CentralMeridian(gk.zones, zone), in[0], in[1], latitude,
                                     longitude);
    return {latitude, longitude};
}

// The ellipsoid name and the zone width form the frame a grid transformer is opened in, and so
// part of GridCache's key.
Grid::Frame FrameOf(const GaussKruegerSystem& gk) {
    return {std::string(RowOf(gk.datum).projEllipsoid), gk.zones == Projection::GaussKrueger6};
}

// Tries the steps in order: a point outside one grid goes on to the next, and the last one's
// error is the point's.
template <class Attempt>
auto FirstThatHolds(const Steps& steps, const TransformationRow*& used, Attempt attempt) {
    // The loop has no end test: it leaves by a return or by rethrowing on the last step, so it
    // needs at least one step.
    for (const Step* step = steps.begin();; ++step) {
        try {
            // Set before each attempt, so after a return or a throw `used` names the step tried
            // last, which ConvertPoint's Route reports.
            used = step->row;
            return attempt(*step);
        } catch (const RuntimeError& error) {
            const bool outside =
                error.Number() == static_cast<std::int32_t>(ErrorNumber::OutsideGrid);
            // Only the final step's OutsideGrid error gets the grid's name appended, and only for
            // a known grid with a row.
            if (outside && step + 1 == steps.end() && step->row != nullptr) {
                // Which grid: with a state chosen it need not be the one the user thinks of.
                throw RuntimeError(error.Number(),
                                   error.Description() + " (" + std::string(step->row->name) + ")");
            }
            // Any error other than OutsideGrid stops the search at once; only a point outside a
            // grid with steps left goes on.
            if (step + 1 == steps.end() || !outside) throw;
        }
    }
}

// --- The two halves of a path -----------------------------------------------------------------

Etrs GaussKruegerToEtrs(const Conversion& conversion, const Point& in, GridCache& grid,
                        Route& route) {
    const GaussKruegerSystem& gk = conversion.fromGk;
    CheckGaussKrueger(gk, in);
    const Method& method = conversion.method;
    // The other datum counts only when the target is Gauss-Krüger as well, so a grid of the target
    // datum is left to the second half.
    const std::optional<Datum> other =
        conversion.to == System::GaussKrueger ? std::optional(conversion.toGk.datum) : std::nullopt;
    return FirstThatHolds(
        StepsOf(method, conversion.state, gk.datum, other), route.from,
        [&](const Step& step) -> Etrs {
            switch (step.kind) {
                // GK2WGS84 returns radians on the RhoDeg scale, hence the flag passed as true.
                case StepKind::UserParameters: {
                    double latitude = 0, longitude = 0, height = 0;
                    Geodesy::GK2WGS84(in[0], in[1], in[2], method.parameters, latitude, longitude,
                                      height);
                    return FromRadians(latitude, longitude, height, true);
                }
                // The grid works in degrees and only horizontally; the input height passes
                // through.
                case StepKind::Grid: {
                    double latitude = 0, longitude = 0;
                    grid.Of(*step.gridPath, gk).GK2ETRS(in[0], in[1], latitude, longitude);
                    return FromDegrees({latitude, longitude, in[2]});
                }
                // Helmert leaves the switch to the code below, which shares no state with the
                // other cases.
                case StepKind::Helmert:
                    break;
            }
            const Geodesy::Ellipsoid& ellipsoid = *RowOf(gk.datum).ellipsoid;
            const int zone = ZoneOf(in[0]);
            double latitude = 0, l = 0;
            // ReverseRadians gives the longitude relative to the central meridian, which is added
            // back in radians.
            ZoneProjection(gk, zone).ReverseRadians(in[0], in[1], latitude, l);
            const double longitude =
                l + CentralMeridian(gk.zones, zone) * Geodesy::RadiansPerDegree;
            double X = 0, Y = 0, Z = 0;
            // Geographic to Cartesian on the datum's ellipsoid, Helmert forward to ETRS89, then
            // back to geographic on GRS80; the height found is discarded.
            Geodesy::Geo2XYZ(latitude, longitude, in[2], ellipsoid, X, Y, Z);
            double Xe = 0, Ye = 0, Ze = 0;
            Geodesy::Helmert(step.row->helmert).Forward(X, Y, Z, Xe, Ye, Ze);
            double phi = 0, lambda = 0, h = 0;
            Geodesy::XYZ2Geo(Xe, Ye, Ze, Geodesy::Grs80Ellipsoid, latitude, phi, lambda, h);
            return FromRadians(phi, lambda, in[2]);  // the Helmert is horizontal
        });
}

// The zone of a Gauss-Krüger result: the one chosen, or the one nearest to `longitude`
// (radians, of the point's datum).
int ResultZone(const Conversion& conversion, double longitude) {
    // A chosen zone wins; otherwise the nearest zone for the longitude, in radians on the point's
    // datum, is used.
    if (conversion.gkZone) return *conversion.gkZone;
    return conversion.toGk.zones == Projection::GaussKrueger6
               ? Geodesy::NearestSixDegreeZone(longitude)
               : Geodesy::NearestZone(longitude);
}

Point EtrsToGaussKrueger(const Conversion& conversion, const Etrs& in, GridCache& grid,
                         Route& route) {
    const GaussKruegerSystem& gk = conversion.toGk;
    const Method& method = conversion.method;
    // A chosen zone must lie near the point.
    if (conversion.gkZone) {
        CheckReach(ToDegrees(in)[1], CentralMeridian(gk.zones, *conversion.gkZone),
                   GaussKruegerZoneReach);
    }
    // Mirrors the first half: a grid of the source datum stays with the source side.
    const std::optional<Datum> other = conversion.from == System::GaussKrueger
                                           ? std::optional(conversion.fromGk.datum)
                                           : std::nullopt;
    return FirstThatHolds(
        StepsOf(method, conversion.state, gk.datum, other), route.to,
        [&](const Step& step) -> Point {
            Point out{};
            switch (step.kind) {
                case StepKind::UserParameters: {
                    // With sevenParameters set a degree position is divided by RhoDeg, matching
                    // GK2WGS84's scale, so this inverse stays consistent with it.
                    const Etrs r = ToRadians(in, true);
                    Geodesy::WGS2GK(r.latitude, r.longitude, r.height, method.parameters,
                                    conversion.gkZone, out[0], out[1], out[2]);
                    return out;
                }
                case StepKind::Grid: {
                    const Point degrees = ToDegrees(in);
                    // The grid receives degrees and the optional zone; only easting and northing
                    // are written.
                    grid.Of(*step.gridPath, gk)
                        .ETRS2GK(degrees[0], degrees[1], conversion.gkZone, out[0], out[1]);
                    out[2] = degrees[2];  // the grid is two-dimensional
                    return out;
                }
                case StepKind::Helmert:
                    break;
            }
            // The inverse of the forward Helmert path: Cartesian on GRS80, Helmert reversed to the
            // datum, then geographic on the datum's ellipsoid.
            const Etrs r = ToRadians(in);
            const Geodesy::Ellipsoid& ellipsoid = *RowOf(gk.datum).ellipsoid;
            double X = 0, Y = 0, Z = 0;
            Geodesy::Geo2XYZ(r.latitude, r.longitude, r.height, Geodesy::Grs80Ellipsoid, X, Y, Z);
            double Xd = 0, Yd = 0, Zd = 0;
            Geodesy::Helmert(step.row->helmert).Reverse(X, Y, Z, Xd, Yd, Zd);
            double phi = 0, lambda = 0, h = 0;
            Geodesy::XYZ2Geo(Xd, Yd, Zd, ellipsoid, r.latitude, phi, lambda, h);
            // The zone is chosen from the datum longitude in radians, as ResultZone expects.
            const int zone = ResultZone(conversion, lambda);
            const double centralMeridian = CentralMeridian(gk.zones, zone);
            // The longitude relative to the zone's central meridian, in radians, is what
            // ForwardRadians projects.
            ZoneProjection(gk, zone).ForwardRadians(
                phi, lambda - centralMeridian * Geodesy::RadiansPerDegree, out[0], out[1]);
            out[2] = r.height;  // the Helmert is horizontal
            return out;
        });
}

// zoneUsed reports the zone the result belongs to, whether it was chosen or found.
Point EtrsToUtm(const Conversion& conversion, const Etrs& e, int& zoneUsed) {
    const Etrs in = ToRadians(e);
    // The zone choice and the reach check work in degrees.
    const double longitude = in.longitude * Geodesy::DegreesPerRadian;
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
    const double l = in.longitude - Geodesy::UtmCentralMeridian(zone) * Geodesy::RadiansPerDegree;
    Point out{0, 0, in.height};
    Geodesy::UtmProjection.ForwardRadians(in.latitude, l, out[0], out[1]);
    // The zone is put in front always with utmZonePrefix, or with utmZoneUnlessDefault only when
    // the zone differs from the default.
    if (conversion.utmZonePrefix ||
        (conversion.utmZoneUnlessDefault && zone != DefaultUtmInputZone))
        out[0] = out[0] + zone * kUtmMetresPerZone;
    return out;
}

// zoneUsed is set from the easting's prefix or from the default before any range check can fail.
Etrs UtmToEtrs(const Conversion& conversion, const Point& in, int& zoneUsed) {
    double easting = in[0];
    const int zone = UtmInputZone(conversion, easting);
    zoneUsed = zone;
    // The northing must lie strictly inside the pole's northing; NaN fails as well.
    if (!(std::fabs(in[1]) < Geodesy::UtmProjection.PoleNorthing()))
        Fail(ErrorNumber::OutsideRange, "Nordwert " + Text(in[1]));
    double latitude = 0;
    double l = 0;
    Geodesy::UtmProjection.ReverseRadians(easting, in[1], latitude, l);
    const double centralMeridian = Geodesy::UtmCentralMeridian(zone);
    // The reverse projection's longitude offset, in degrees, must lie within the UTM reach of the
    // central meridian.
    CheckReach(l * Geodesy::DegreesPerRadian + centralMeridian, centralMeridian, UtmZoneReach);
    // The central meridian is added back to give the absolute longitude in radians.
    return FromRadians(latitude, l + centralMeridian * Geodesy::RadiansPerDegree, in[2]);
}

// The first half: each input system is checked and brought to ETRS89 in its own way.
Etrs ToEtrs(const Conversion& conversion, const Point& in, GridCache& grid, Route& route) {
    switch (conversion.from) {
        case System::GaussKrueger:
            return GaussKruegerToEtrs(conversion, in, grid, route);
        case System::Geographic:
            CheckGeographic(in);
            return FromDegrees(in);
        case System::Utm:
            return UtmToEtrs(conversion, in, route.utmZone);
    }
    // Reached only for a System value outside the listed ones.
    throw RuntimeError(ErrorNumber::InvalidArgument);
}

// The second half; a geographic result is the ETRS89 position itself, in degrees.
Point FromEtrs(const Conversion& conversion, const Etrs& in, GridCache& grid, Route& route) {
    switch (conversion.to) {
        case System::GaussKrueger:
            return EtrsToGaussKrueger(conversion, in, grid, route);
        case System::Geographic:
            return ToDegrees(in);
        case System::Utm:
            return EtrsToUtm(conversion, in, route.utmZone);
    }
    throw RuntimeError(ErrorNumber::InvalidArgument);
}

// Gauss-Krüger to Gauss-Krüger of the same datum: the projection back and forth, no datum
// crossed (DHDN with the seven-parameter path's projection). The height stays.
Point ChangeZone(const Conversion& conversion, const Point& in) {
    // Both branches end with latitude and longitude in degrees, on the datum's own ellipsoid.
    const GaussKruegerSystem& from = conversion.fromGk;
    const GaussKruegerSystem& to = conversion.toGk;
    CheckGaussKrueger(from, in);
    Point out{0, 0, in[2]};
    double latitude = 0, longitude = 0;
    // Only DHDN in three-degree zones on both sides takes the seven-parameter path's own
    // projection.
    const bool sevenParameterPath = from.datum == Datum::Dhdn &&
                                    from.zones == Projection::GaussKrueger3 &&
                                    to.zones == Projection::GaussKrueger3;
    if (sevenParameterPath) {
        Geodesy::GK2Bessel(in[0], in[1], latitude, longitude);
    } else {
        const int zone = ZoneOf(in[0]);
        ZoneProjection(from, zone)
            .Reverse(CentralMeridian(from.zones, zone), in[0], in[1], latitude, longitude);
    }
    // ResultZone wants radians, hence the conversion from degrees.
    const int zone = ResultZone(conversion, longitude * Geodesy::RadiansPerDegree);
    // The reach is tested only for a chosen zone; a nearest zone always lies within it.
    if (conversion.gkZone)
        CheckReach(longitude, CentralMeridian(to.zones, zone), GaussKruegerZoneReach);
    const double centralMeridian = CentralMeridian(to.zones, zone);
    if (sevenParameterPath) {
        double y = 0, x = 0;
        // Bessel2GK takes RhoDeg radians, the same scale GK2Bessel's degrees came from.
        Geodesy::Bessel2GK(latitude / Geodesy::RhoDeg,
                           (longitude - centralMeridian) / Geodesy::RhoDeg, y, x);
        // Bessel2GK's easting is relative to the central meridian, so the zone's false easting is
        // added here, as ZoneProjection does for the other branch.
        out[0] =
            y + (zone * Geodesy::GaussKruegerMetresPerZone + Geodesy::GaussKruegerFalseEasting);
        out[1] = x;
    } else {
        ZoneProjection(to, zone).Forward(centralMeridian, latitude, longitude, out[0], out[1]);
    }
    return out;
}

// The height of a result with normal heights on the projected side: through the quasigeoid at
// the point's ETRS89 position between a projected and a geographic system, unchanged otherwise.
double NormalHeights(const Conversion& conversion, const Point& in, const Point& out,
                     GridCache& grid) {
    // Heights change only when exactly one side is geographic: both projected or both geographic
    // keep the input height.
    const bool fromGeographic = conversion.from == System::Geographic;
    const bool toGeographic = conversion.to == System::Geographic;
    if (fromGeographic == toGeographic) return in[2];
    // Normal heights need a quasigeoid file; an empty path fails with its name.
    if (conversion.quasigeoidPath.empty()) {
        Fail(ErrorNumber::GridFileMissing,
             "das Höhengitter " + std::string(Quasigeoid().name) + " fehlt");
    }
    Grid::Transformer& quasigeoid = grid.HeightGridOf(conversion.quasigeoidPath);
    // To a geographic result the normal height becomes ellipsoidal at the output position; from a
    // geographic input the ellipsoidal height becomes normal at the input position.
    if (toGeographic) return quasigeoid.EllipsoidalHeight(out[0], out[1], in[2]);
    return quasigeoid.NormalHeight(in[0], in[1], in[2]);
}

// The negated tests reject NaN as well; every value, the height included, must not exceed
// kLargestResult in magnitude.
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

// Strictly below one zone's worth of metres in magnitude: an easting of exactly that value counts
// as carrying a zone.
bool UtmEastingWithoutZone(double easting) noexcept {
    return std::fabs(easting) < kUtmMetresPerZone;
}

// The state's own transformation is preferred when it names one for this datum; otherwise the
// datum's nationwide official one is taken.
OfficialChoice OfficialTransformation(State state, Datum datum,
                                      const std::vector<FoundGrid>& grids) {
    const StateRow* own = RowOf(state);
    const TransformationRow* ownRow =
        own != nullptr && !own->own.empty() ? TransformationNamed(own->own) : nullptr;
    // A state's own transformation of another datum does not apply here.
    if (ownRow != nullptr && ownRow->datum != datum) ownRow = nullptr;
    const TransformationRow* nationwide = TransformationNamed(RowOf(datum).official);
    OfficialChoice choice;
    choice.row = ownRow != nullptr ? ownRow : nationwide;
    // With neither a state's own nor a nationwide row there is no official transformation.
    if (choice.row == nullptr) {
        Fail(ErrorNumber::InvalidArgument,
             "keine amtliche Transformation für " + std::string(RowOf(datum).name));
    }
    // A transformation without a horizontal grid is returned with no grid.
    if (choice.row->kind != TransformationKind::HorizontalGrid) return choice;
    choice.grid = GridOf(grids, *choice.row);
    // A missing state grid may give way to the nationwide transformation when the state allows it;
    // absent then records the missing one.
    if (choice.grid == nullptr && ownRow != nullptr && own->ownMaySubstitute &&
        nationwide != nullptr) {
        choice.absent = ownRow;
        choice.row = nationwide;
        // A nationwide Helmert replacement is returned without a grid.
        if (nationwide->kind != TransformationKind::HorizontalGrid) return choice;
        choice.grid = GridOf(grids, *nationwide);
    }
    // A grid still not found names the first file of the row in the error.
    if (choice.grid == nullptr) {
        throw RuntimeError(static_cast<std::int32_t>(ErrorNumber::GridFileMissing),
                           "Das Gitter " + std::string(choice.row->name) + " (" +
                               std::string(choice.row->files[0]) +
                               ") der amtlichen Transformation wurde nicht gefunden");
    }
    return choice;
}

// Unknown files are all kept; of a known grid only the first file listed is kept, so the order of
// `files` decides which copy wins.
std::vector<FoundGrid> KnownGrids(const std::vector<std::string>& files) {
    std::vector<FoundGrid> grids;
    for (const std::string& file : files) {
        const TransformationRow* row = GridRowOf(FileName(file));
        // One file per known grid: the first found (the shipped one before PROJ's copy).
        const bool known =
            row != nullptr && std::any_of(grids.begin(), grids.end(),
                                          [&](const FoundGrid& g) { return g.row == row; });
        if (!known) grids.push_back({file, row});
    }
    return grids;
}

namespace {

// The folders of the user's own grids: beside the settings file in force, and in the user's
// settings folder.
std::vector<std::string> SettingsFolders(const std::string& settingsFolder) {
    // Holds one folder, or two when the user's settings folder differs from the one in force.
    std::vector<std::string> folders{settingsFolder};
    const std::string own = Platform::ParentFolder(Settings::UserSettingsFile());
    if (own != settingsFolder) folders.push_back(own);
    return folders;
}

// Decided by the name of the file's parent folder only.
bool InUserGridFolder(const std::string& path) {
    return FileName(Platform::ParentFolder(path)) == Grid::UserGridFolderName;
}

// "49,3–51,9° N, 7,5–10,5° O": one decimal, as a German reader writes it.
std::string AreaText(const Grid::Extent& area) {
    // Each degree value is written with one fixed decimal and its point turned into a comma, so
    // 7.5 reads "7,5".
    const auto number = [](double degrees) {
        std::array<char, 32> text{};
        const auto end = std::to_chars(text.data(), text.data() + text.size(), degrees,
                                       std::chars_format::fixed, 1)
                             .ptr;
        std::string written(text.data(), end);
        std::replace(written.begin(), written.end(), '.', ',');
        return written;
    };
    // An en dash between the bounds and a degree sign before each hemisphere letter.
    return number(area.south) + "\u2013" + number(area.north) + "\u00B0 N, " + number(area.west) +
           "\u2013" + number(area.east) + "\u00B0 O";
}

}  // namespace

// Searches the program's and the settings folders' shelves, then keeps one file per known grid.
std::vector<FoundGrid> GridsOnThisMachine(const std::string& settingsFolder) {
    return KnownGrids(Grid::FindGridFiles(
        Grid::GridShelves(Settings::ProgramFolder(), SettingsFolders(settingsFolder))));
}

// Matches by row pointer; the result points into `grids` and is valid only while that vector is
// unchanged.
const FoundGrid* GridOf(const std::vector<FoundGrid>& grids, const TransformationRow& row) {
    const auto found = std::find_if(grids.begin(), grids.end(),
                                    [&](const FoundGrid& grid) { return grid.row == &row; });
    return found == grids.end() ? nullptr : &*found;
}

// Searches the disk only when an official method or normal heights need it.
void TakeGridsOfThisMachine(Conversion& conversion, bool official, bool normalHeights,
                            const std::string& settingsFolder) {
    if (!official && !normalHeights) return;
    const std::vector<FoundGrid> found = GridsOnThisMachine(settingsFolder);
    // The found grids are stored before the quasigeoid check, so they stay set even if that check
    // throws.
    if (official) conversion.method.grids = found;
    if (!normalHeights) return;
    const TransformationRow& quasigeoid = Quasigeoid();
    const FoundGrid* file = GridOf(found, quasigeoid);
    if (file == nullptr) {
        throw RuntimeError(static_cast<std::int32_t>(ErrorNumber::GridFileMissing),
                           "Das Höhengitter " + std::string(quasigeoid.name) + " (" +
                               std::string(quasigeoid.files[0]) + ") wurde nicht gefunden");
    }
    conversion.heights = Heights::Dhhn2016;
    conversion.quasigeoidPath = file->path;
}

// Tries the grid search first; on its failure a bare file name is also looked up among the grids
// found on this machine.
std::string LocateGridFile(const std::string& name, const std::string& settingsFolder) {
    try {
        return Grid::LocateGrid(name, Settings::ProgramFolder(), settingsFolder);
    } catch (const RuntimeError&) {
        // A name with a folder in it is not searched further: its original error is rethrown.
        if (name.find_first_of("/\\") != std::string::npos) throw;
        const std::vector<FoundGrid> found = GridsOnThisMachine(settingsFolder);
        for (const FoundGrid& grid : found) {
            if (FileName(grid.path) == name) return grid.path;
        }
        // A known grid's name also matches another file of the same grid found elsewhere.
        if (const TransformationRow* row = GridRowOf(name)) {
            if (const FoundGrid* copy = GridOf(found, *row)) return copy->path;
        }
        throw;
    }
}

// The beta grid is always listed first, under its file name, whether or not it is found on this
// machine.
std::vector<OfferedGrid> OfferedGrids(const std::string& settingsFolder) {
    const TransformationRow& beta = *GridRowOf(Grid::BetaFileName);
    std::vector<OfferedGrid> offered{
        {std::string(Grid::BetaFileName),
         std::string(beta.name) + " (" + std::string(beta.source) + ")"}};
    for (const FoundGrid& grid : GridsOnThisMachine(settingsFolder)) {
        if (grid.row != nullptr) {
            // The beta grid is skipped so it is not listed twice, as are known files without a
            // horizontal grid.
            if (grid.row == &beta || grid.row->kind != TransformationKind::HorizontalGrid) continue;
            offered.push_back(
                {std::string(FileName(grid.path)),
                 std::string(grid.row->name) + " (" + std::string(grid.row->source) + ")"});
        } else if (InUserGridFolder(grid.path)) {
            std::string caption(FileName(grid.path));
            if (const auto area = Grid::ExtentOf(grid.path))
                caption += " (" + AreaText(*area) + ")";
            offered.push_back({std::string(FileName(grid.path)), caption});
        }
    }
    return offered;
}

// Wraps a transformer by pointer, so its address stays put while the held list grows or shifts.
struct GridCache::Held {
    std::unique_ptr<Grid::Transformer> transformer;
};

// Defined here, where Held is complete, as unique_ptr needs for destruction and moves.
GridCache::GridCache() = default;
GridCache::~GridCache() = default;
GridCache::GridCache(GridCache&&) noexcept = default;
GridCache& GridCache::operator=(GridCache&&) noexcept = default;

// Horizontal grids are opened in the frame of the given Gauss-Krüger system.
Grid::Transformer& GridCache::Of(const std::string& path, const GaussKruegerSystem& gk) {
    return Find(path, false, gk);
}

// A height grid uses the default frame with only the quasigeoid flag set.
Grid::Transformer& GridCache::HeightGridOf(const std::string& path) {
    return Find(path, true, {});
}

Grid::Transformer& GridCache::Find(const std::string& path, bool quasigeoid,
                                   const GaussKruegerSystem& gk) {
    Grid::Frame frame = quasigeoid ? Grid::Frame{} : FrameOf(gk);
    frame.quasigeoid = quasigeoid;
    // Matches path and frame together: the same file in another frame opens a separate
    // transformer.
    for (const Held& held : held_) {
        if (held.transformer->Path() == path && held.transformer->GaussKruegerFrame() == frame)
            return *held.transformer;
    }
    // Few grids are ever in use at once; a run that went through many keeps the latest.
    constexpr std::size_t kMostHeld = 8;
    // Drops the oldest transformer at eight; a reference returned earlier for it is no longer
    // valid.
    if (held_.size() == kMostHeld) held_.erase(held_.begin());
    auto transformer = std::make_unique<Grid::Transformer>(path, frame);
    held_.push_back(Held{std::move(transformer)});
    return *held_.back().transformer;
}

// The route is reset first, so a failed conversion leaves no steps from an earlier point.
Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid, Route& route) {
    route = Route{};
    // A Gauss-Krüger pair on one datum takes ChangeZone and never touches a grid.
    const bool oneDatum = conversion.from == System::GaussKrueger &&
                          conversion.to == System::GaussKrueger &&
                          conversion.fromGk.datum == conversion.toGk.datum;
    Point out{};
    std::array<double, 2> where{};
    if (oneDatum) {
        out = ChangeZone(conversion, in);
        // The rough position on the datum's own ellipsoid is enough to tell whether the point is
        // far outside the state.
        if (conversion.state != State::None) where = RoughPosition(conversion.fromGk, in);
    } else {
        const Etrs etrs = ToEtrs(conversion, in, grid, route);
        out = FromEtrs(conversion, etrs, grid, route);
        if (conversion.state != State::None) {
            // The ETRS89 position, in degrees, is the one tested against the state.
            const Point degrees = ToDegrees(etrs);
            where = {degrees[0], degrees[1]};
        }
    }
    route.farOutsideState =
        conversion.state != State::None && FarOutside(conversion.state, where[0], where[1]);
    // The height is replaced after the horizontal conversion, since converting to geographic needs
    // the output position.
    if (conversion.heights == Heights::Dhhn2016) out[2] = NormalHeights(conversion, in, out, grid);
    // The check sees the final result, including a height from the quasigeoid.
    CheckResult(conversion.to, out);
    return out;
}

// Hands out only the UTM zone of the route.
Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid, int& utmZone) {
    Route route;
    const Point out = ConvertPoint(conversion, in, grid, route);
    utmZone = route.utmZone;
    return out;
}

Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid) {
    int utmZone = 0;
    return ConvertPoint(conversion, in, grid, utmZone);
}

// Without a cache each call opens its grids anew.
Point ConvertPoint(const Conversion& conversion, const Point& in, int& utmZone) {
    GridCache grid;
    return ConvertPoint(conversion, in, grid, utmZone);
}

Point ConvertPoint(const Conversion& conversion, const Point& in) {
    GridCache grid;
    return ConvertPoint(conversion, in, grid);
}

// An unknown system falls back to the first entry, Gauss-Krüger.
const SystemInfo& Info(System system) {
    for (const SystemInfo& info : kSystems) {
        if (info.system == system) return info;
    }
    return kSystems[0];
}

// Each coordinate is formatted with the width and decimals its system gives it in kSystems.
std::array<std::string, 3> FixedTexts(System system, const Point& values) {
    const auto& widths = Info(system).widths;
    std::array<std::string, 3> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = Geodesy::FormatFixed(values[i], widths[i].places, widths[i].decimals);
    return texts;
}

}  // namespace Core
