#pragma once

// The one conversion of a point that every front end runs: the windows, korvan-convert and the
// file conversion of the windows. A Conversion value says from which system to which, with
// which zones and by which method; ConvertPoint converts one point with it.
//
// Units at this level: degrees for latitude and longitude (positive north and east), metres
// for eastings, northings and heights. Every input is checked before the arithmetic and every
// result after it, so that a point the arithmetic cannot honour fails with its own error
// instead of giving numbers that look right.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Systems.hpp"
#include "geodesy/GaussKrueger.hpp"
#include "geodesy/ShiftParameters.hpp"

namespace Grid {
class Transformer;
}

namespace Core {

/// The kinds of coordinate system a side of a conversion has; which Gauss-Krüger system is meant
/// says Conversion::fromGk or toGk.
enum class System {
    GaussKrueger,  ///< Gauss-Krüger (DHDN unless said otherwise): easting with zone number,
                   ///< northing, height
    Geographic,    ///< WGS84 (seven parameters) or ETRS89 (grid): latitude, longitude, height
    Utm,           ///< ETRS89/UTM (GRS80), 6° zones: easting, northing, height
};

/// A grid file found on this machine, and its transformation when it is a known one.
struct FoundGrid {
    std::string path;
    const TransformationRow* row = nullptr;  ///< nothing for a grid of the user's own
};

/// How a datum is crossed to ETRS89/WGS84.
///
/// DHDN: the seven parameters, or the grid `gridPath`. The other datums: their EPSG Helmert
/// (HelmertOf), or the grid `gridPath`. With `official`, the official transformation of the
/// datum for the state chosen (Conversion::state, see OfficialTransformation), from `grids`.
struct Method {
    /// The seven-parameter set (Bessel → WGS84) of DHDN; used when gridPath is empty.
    Geodesy::ShiftParameterSet parameters{};
    /// The file of a shift grid (found already, see Grid::LocateGrid); empty for the seven
    /// parameters or the Helmert. Through a grid the height passes unchanged.
    std::string gridPath;
    /// "amtlich": the official transformation of the state chosen, from `grids`.
    bool official = false;
    /// The grid files present (shipped and the user's), for `official`.
    std::vector<FoundGrid> grids;

    [[nodiscard]] bool UsesGrid() const noexcept { return !gridPath.empty(); }
};

/// The official transformation of a datum for a state, and its grid.
struct OfficialChoice {
    const TransformationRow* row = nullptr;
    const FoundGrid* grid = nullptr;  ///< nothing for a Helmert
    /// The state's own grid, when it is not on the machine and the nationwide transformation
    /// stands in for it (a grid the user supplies, such as BWTA2017).
    const TransformationRow* absent = nullptr;
};

/// The official transformation of `datum` for `state`: the state's own where it has one for
/// that datum (see StateRow), otherwise the nationwide one (DatumRow::official). Without a
/// state, always the nationwide one: a state's grid is a fit to its own cadastre and is never
/// taken for points of another state.
/// @throws Geodesy::RuntimeError GridFileMissing, naming the grid, when its grid is not among
///         `grids` and nothing may stand in for it.
[[nodiscard]] OfficialChoice OfficialTransformation(State state, Datum datum,
                                                    const std::vector<FoundGrid>& grids);

/// The grids among `files` (paths) with the transformation each is known as; a file of the
/// user's own comes with none.
[[nodiscard]] std::vector<FoundGrid> KnownGrids(const std::vector<std::string>& files);

/// The grids of this machine, each with the transformation it is known as: the package's, those
/// in the folder "Gitter" of the settings folder `settingsFolder`, and PROJ's data (see
/// Grid::GridShelves).
[[nodiscard]] std::vector<FoundGrid> GridsOnThisMachine(const std::string& settingsFolder);

/// The file of the grid `name` as GPS.ini or the command line names it: looked for as
/// Grid::LocateGrid looks (`settingsFolder` as there); a bare file name not found so is taken from
/// GridsOnThisMachine, by its own name or, for a known grid, as the package's copy of it
/// (BETA2007.gsb and de_adv_BETA2007.tif give the same results to the bit).
/// @throws Geodesy::RuntimeError GridFileMissing as Grid::LocateGrid.
[[nodiscard]] std::string LocateGridFile(const std::string& name,
                                         const std::string& settingsFolder);

/// A grid the windows offer as the method: what GPS.ini keeps for it (a file name) and what
/// the user reads ("HeTA2010 (HVBG Hessen)", or a grid of the user's own by its file name and
/// area).
struct OfferedGrid {
    std::string name;
    std::string caption;
};

/// The horizontal grids of this machine the windows offer: BeTA2007 first (always, as
/// BETA2007.gsb, found or not), the other known grids found, and each grid of the user's own in
/// a folder "Gitter" with its area as PROJ reads it.
[[nodiscard]] std::vector<OfferedGrid> OfferedGrids(const std::string& settingsFolder);

struct Conversion;

/// Gives `conversion` what it needs of the grids of this machine (see GridsOnThisMachine): with
/// `official` the grids of the official method, with `normalHeights` the quasigeoid and normal
/// heights. Leaves it as it is when neither is asked for.
/// @throws Geodesy::RuntimeError GridFileMissing, naming the quasigeoid's file, for normal
///         heights without it.
void TakeGridsOfThisMachine(Conversion& conversion, bool official, bool normalHeights,
                            const std::string& settingsFolder);

/// The file of the grid of `row` among `grids`; nothing when it is not there.
[[nodiscard]] const FoundGrid* GridOf(const std::vector<FoundGrid>& grids,
                                      const TransformationRow& row);

/// A Gauss-Krüger system: its datum and its zones.
struct GaussKruegerSystem {
    Datum datum = Datum::Dhdn;
    Projection zones = Projection::GaussKrueger3;
    /// Of input: the zone its eastings must carry (a system such as EPSG 31468 is one zone);
    /// 0 takes the zone from each easting.
    int zone = 0;
};

/// What the heights of a conversion are.
enum class Heights : std::uint8_t {
    AsGiven,   ///< as the method passes them: the seven parameters move an ellipsoidal height
               ///< from Bessel to WGS84, the grids and Helmerts leave it as it is
    Dhhn2016,  ///< normal heights (DHHN2016) on the Gauss-Krüger and UTM side, ellipsoidal
               ///< heights (ETRS89) on the geographic side, through the quasigeoid GCG2016
};

/// Everything that decides the result of a point.
struct Conversion {
    System from = System::GaussKrueger;
    System to = System::Geographic;
    Method method;
    /// The Gauss-Krüger zone of a Gauss-Krüger result: 3 as in the window GPS2GK, or
    /// std::nullopt for the zone nearest to each point. Gauss-Krüger input takes its zone from
    /// the easting's millions.
    std::optional<int> gkZone = 3;
    /// The UTM zone: of a UTM result (std::nullopt: the zone of the point's longitude), and of
    /// UTM input whose easting carries no zone number (std::nullopt: zone 32).
    std::optional<int> utmZone;
    /// UTM results with the zone number in front of the easting (32 400000 → 32400000).
    bool utmZonePrefix = false;
    /// The heights, and with Dhhn2016 the quasigeoid's file (found already).
    Heights heights = Heights::AsGiven;
    std::string quasigeoidPath;
    /// The Gauss-Krüger system of a Gauss-Krüger input, and of a Gauss-Krüger result.
    GaussKruegerSystem fromGk{};
    GaussKruegerSystem toGk{};
    /// The state the points belong to: its official transformation (Method::official), and
    /// the points far outside it noted (Route::farOutsideState).
    State state = State::None;
    /// UTM results in a zone other than DefaultUtmInputZone with the zone number in front,
    /// the others without: what a reader that assumes that zone for eastings without one
    /// reads back in the right zone (korvan-convert's files).
    bool utmZoneUnlessDefault = false;
};

/// A point: three values in the order of the system's columns.
using Point = std::array<double, 3>;

/// The grids that one thread converts through: each opened by ConvertPoint at its first use and
/// kept for the later calls. PROJ's objects must not be used by two threads at
/// once, so a thread that converts many points holds a GridCache of its own (korvan-convert's
/// workers in their Convert::Scratch), and it ends with the thread's work, on that thread.
///
/// It is an object of the caller's, never a thread_local: mingw-w64's GCC keeps thread_local
/// objects in emulated TLS, and at the end of a std::thread winpthreads frees that storage
/// before the objects' destructors run on it (GCC bug 80816), which crashed korvan-convert.exe
/// at random when a worker that had opened the grid ended.
class GridCache {
  public:
    GridCache();
    ~GridCache();
    GridCache(GridCache&&) noexcept;
    GridCache& operator=(GridCache&&) noexcept;

    /// The grid of the file at `path` for the Gauss-Krüger system `gk`, opened now unless it is
    /// held already.
    /// @throws Geodesy::RuntimeError as Grid::Transformer's constructor.
    [[nodiscard]] Grid::Transformer& Of(const std::string& path, const GaussKruegerSystem& gk = {});

    /// The quasigeoid of the file at `path`, opened now unless it is held already.
    [[nodiscard]] Grid::Transformer& HeightGridOf(const std::string& path);

  private:
    struct Key;
    [[nodiscard]] Grid::Transformer& Find(const std::string& path, bool quasigeoid,
                                          const GaussKruegerSystem& gk);

    struct Held;
    std::vector<Held> held_;
};

/// How a point went: the UTM zone of its UTM input or result (0 when neither side is UTM),
/// and the transformation of each side (nothing for ETRS89/WGS84).
struct Route {
    int utmZone = 0;
    const TransformationRow* from = nullptr;
    const TransformationRow* to = nullptr;
    /// The point lies far outside the state chosen (see FarOutside).
    bool farOutsideState = false;
};

/// Converts one point. Deterministic: the same bits on every system and thread.
///
/// The grid, when the method names one, is taken from `grid`, which opens it at its first use.
///
/// @throws Geodesy::RuntimeError for input outside its system's domain (latitude beyond ±90°,
///         longitude beyond ±180°, an easting whose zone names no meridian, a northing the
///         projection cannot take, a point too far from a chosen zone), a point the method cannot
///         convert (outside the grid, a grid that cannot be read), a result outside its domain
///         or too large to be shown, and any floating-point fault.
[[nodiscard]] Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid);

/// As ConvertPoint above, and sets `utmZone` to the UTM zone of the UTM input or result (the
/// zone the point was found in when none was chosen), 0 when neither side is UTM.
[[nodiscard]] Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid,
                                 int& utmZone);

/// As ConvertPoint above, and says how the point went.
[[nodiscard]] Point ConvertPoint(const Conversion& conversion, const Point& in, GridCache& grid,
                                 Route& route);

/// As the two above for a single point, as the windows convert: a grid is opened for this one
/// call and closed again (0.12 ms for BeTA2007 with the point, against 0.001 ms from a
/// GridCache, on the 2-core machine).
[[nodiscard]] Point ConvertPoint(const Conversion& conversion, const Point& in);
[[nodiscard]] Point ConvertPoint(const Conversion& conversion, const Point& in, int& utmZone);

/// The fixed-width text of one result column: places before the point and decimals, as the
/// windows show them.
struct Width {
    std::int16_t places;
    std::int16_t decimals;
};

/// What the front ends need to know of a system; one row per system.
struct SystemInfo {
    System system;
    const char* name;                        ///< korvan-convert's short name: "gk", "wgs", "utm"
    std::array<Width, 3> widths;             ///< the results' fixed-width texts
    std::array<const char*, 3> columnNames;  ///< German column names, for file headers
};

/// The row of `system`.
[[nodiscard]] const SystemInfo& Info(System system);

/// The three results as the windows show them (Geodesy::FormatFixed with the system's widths).
[[nodiscard]] std::array<std::string, 3> FixedTexts(System system, const Point& values);

/// The largest distance in longitude, degrees, of a point from the central meridian of a zone
/// chosen for it (not found from it): Gauss-Krüger and UTM.
inline constexpr double GaussKruegerZoneReach = 7.5;
inline constexpr double UtmZoneReach = 12;

/// The Gauss-Krüger zones that name a meridian: central meridians 3·zone degrees from 180° west
/// to 180° east.
inline constexpr int LowestGaussKruegerZone = Geodesy::LowestGaussKruegerZone;
inline constexpr int HighestGaussKruegerZone = Geodesy::HighestGaussKruegerZone;

/// The UTM zones: 1 (177° W) to 60 (177° E).
inline constexpr int LowestUtmZone = 1;
inline constexpr int HighestUtmZone = 60;

/// The UTM zone of input eastings without a zone number when none is chosen.
inline constexpr int DefaultUtmInputZone = 32;

/// The zone numbers a UTM input easting may carry in front: the zones of Germany and its
/// neighbours. Others are refused, since such a number is far more often the zone digit of a
/// Gauss-Krüger easting (3 564087.91) or a typing fault than a UTM point of another continent.
inline constexpr int LowestUtmPrefixZone = 31;
inline constexpr int HighestUtmPrefixZone = 33;

/// Whether a UTM input easting (metres) carries no zone number in front.
[[nodiscard]] bool UtmEastingWithoutZone(double easting) noexcept;

}  // namespace Core
