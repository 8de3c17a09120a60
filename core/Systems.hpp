#pragma once

// The coordinate systems and datum transformations of the program, as data. A system is a
// datum with a projection and its zone; a transformation takes one datum to ETRS89 by one
// method. A conversion is a path through them: the source system's projection backwards to
// its datum, that datum's transformation to ETRS89, the target datum's transformation
// backwards, and the target's projection (Core::ConvertPoint).
//
// To add a system or a transformation, add its row here and its tests in tests/core.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "geodesy/Constants.hpp"
#include "geodesy/Helmert.hpp"

namespace Core {

/// The geodetic datums. WGS84 is taken as ETRS89, as everywhere in the program.
enum class Datum : std::uint8_t {
    Dhdn,    ///< DHDN (Bessel): the western states' Gauss-Krüger coordinates
    S4283,   ///< 42/83 (Krassowsky): Brandenburg, Mecklenburg-Vorpommern, Sachsen-Anhalt, Berlin
             ///< (east)
    Rd83,    ///< RD/83 (Bessel): Sachsen
    Pd83,    ///< PD/83 (Bessel): Thüringen
    Etrs89,  ///< ETRS89 (GRS80), and WGS84 with it
};

struct DatumRow {
    Datum datum;
    std::string_view name;  ///< "DHDN", "42/83"
    const Geodesy::Ellipsoid* ellipsoid;
    std::string_view projEllipsoid;  ///< PROJ's name of the ellipsoid: "bessel", "krass", "GRS80"
    /// The nationwide official transformation to ETRS89 (a row of Transformations()), taken
    /// when no state is chosen or the state has none of its own for this datum.
    std::string_view official;
};

/// The row of `datum`.
[[nodiscard]] const DatumRow& RowOf(Datum datum);

/// The datum whose name (DatumRow::name, as the windows offer it: "42/83") is `name`; nothing
/// for any other name.
[[nodiscard]] std::optional<Datum> DatumNamed(std::string_view name);

/// How a system maps its datum's ellipsoid.
enum class Projection : std::uint8_t {
    Geographic,     ///< latitude, longitude, height
    GaussKrueger3,  ///< 3° zones: central meridian 3·zone°, false easting zone·1,000,000 + 500,000
                    ///< m
    GaussKrueger6,  ///< 6° zones: central meridian 6·zone − 3°, false easting as for 3° zones
    Utm,  ///< UTM: central meridian 6·zone − 183°, scale 0.9996, false easting 500,000 m
};

/// The central meridian (degrees east) of zone `zone` of `projection`.
[[nodiscard]] double CentralMeridian(Projection projection, int zone);

/// A coordinate reference system as EPSG numbers it. Points are always easting, northing,
/// height (latitude, longitude, height for geographic systems), whatever EPSG's axis order:
/// the northing-first and easting-first codes of one system are the same row here.
struct SystemRow {
    std::string_view name;     ///< short name of korvan-convert's --from and --to: "dhdn-gk4"
    std::string_view caption;  ///< German: "DHDN Gauß-Krüger Zone 4"
    Datum datum;
    Projection projection;
    int zone;  ///< 0 for geographic systems
    /// EPSG codes: the northing-first (or only) code, and the easting-first one (0: none).
    std::array<int, 2> epsg;
    /// UTM eastings with the zone number in front (EPSG 4647, 5650).
    bool zonePrefix = false;
};

/// Every system, in the order of the help text.
[[nodiscard]] std::span<const SystemRow> Systems();

/// The system of an EPSG code ("EPSG:31468", "epsg:31468" or "31468") or a short name;
/// nothing when none has it.
[[nodiscard]] const SystemRow* FindSystem(std::string_view nameOrCode);

/// The methods of crossing from a datum to ETRS89.
enum class TransformationKind : std::uint8_t {
    UserParameters,  ///< DHDN: the user's seven parameters of GPS.ini
    Helmert,         ///< a fixed EPSG Helmert (position vector); heights pass unchanged
    HorizontalGrid,  ///< an NTv2 or GeoTIFF shift grid through PROJ; heights pass unchanged
    HeightGrid,      ///< ETRS89 only: normal heights to ellipsoidal ones (a quasigeoid)
};

/// A rectangle of latitude and longitude (ETRS89, degrees) that holds a transformation's area.
struct Area {
    double south, north, west, east;
    [[nodiscard]] constexpr bool Holds(double latitude, double longitude) const {
        return latitude >= south && latitude <= north && longitude >= west && longitude <= east;
    }
};

/// A transformation from a datum to ETRS89.
struct TransformationRow {
    std::string_view name;  ///< "BeTA2007", "EPSG 1775"
    Datum datum;
    TransformationKind kind;
    int epsg;                            ///< the transformation's EPSG code; 0 for the user's
    double accuracy;                     ///< metres, as EPSG states it; 0: not stated
    Geodesy::HelmertParameters helmert;  ///< of Helmert
    /// The file names the grid goes by, the PROJ data collection's first (of HorizontalGrid).
    std::array<std::string_view, 2> files;
    Area area;
    std::string_view source;  ///< who publishes it
};

/// Every transformation.
[[nodiscard]] std::span<const TransformationRow> Transformations();

/// The transformation named `name` (TransformationRow::name); nothing for any other name.
[[nodiscard]] const TransformationRow* TransformationNamed(std::string_view name);

/// The sixteen states, whose cadastres each keep their own old system and official
/// transformation; None: no state chosen.
enum class State : std::uint8_t {
    None, BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH,
};

struct StateRow {
    State state;
    std::string_view code;  ///< "HE": GPS.ini's key "bundesland", korvan-convert's --state
    std::string_view name;  ///< "Hessen"
    /// The datums of its cadastre's Gauss-Krüger coordinates (the second repeats the first
    /// where there is one).
    std::array<Datum, 2> datums;
    /// Its own official transformation (a row of Transformations()), preferred for its datum
    /// to the nationwide one; empty for none.
    std::string_view own;
    /// Whether the nationwide transformation stands in while that grid is not on the machine
    /// (a grid the user supplies); otherwise a missing grid is an error.
    bool ownMaySubstitute;
};

/// Every state but None, in the order of the choice lists (alphabetical by name).
[[nodiscard]] std::span<const StateRow> States();

/// The row of `state`; nothing for None.
[[nodiscard]] const StateRow* RowOf(State state);

/// The state of a code ("HE", any letter case); nothing for an unknown code. The empty code is
/// State::None.
[[nodiscard]] std::optional<State> StateNamed(std::string_view code);

/// Whether `datum` is one of `state`'s cadastre datums (true for None).
[[nodiscard]] bool StateUsesDatum(State state, Datum datum);

/// Whether the point (ETRS89 degrees) lies clearly outside `state`: more than
/// StateBorderMargin beyond its outline (false for None).
[[nodiscard]] bool FarOutside(State state, double latitude, double longitude);

/// How far beyond a state's outline a point may lie before it is "far outside", metres: the
/// outlines are simplified to about a kilometre.
inline constexpr double StateBorderMargin = 5000;

/// The most rows Transformations() has: room for a count per transformation.
inline constexpr std::size_t kMostTransformations = 16;

/// The place of `row` in Transformations().
[[nodiscard]] std::size_t IndexOf(const TransformationRow& row);

/// The quasigeoid GCG2016's row.
[[nodiscard]] const TransformationRow& Quasigeoid();

/// The fixed Helmert of `datum` (42/83, RD/83, PD/83); nothing for DHDN and ETRS89.
[[nodiscard]] const TransformationRow* HelmertOf(Datum datum);

/// The transformation row whose grid is the file `fileName` (without folder; letter case
/// ignored); nothing for an unknown file.
[[nodiscard]] const TransformationRow* GridRowOf(std::string_view fileName);

}  // namespace Core
