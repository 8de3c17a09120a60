#pragma once

// Conversions through a horizontal shift grid (NTv2, such as BeTA2007 from DHDN to ETRS89),
// computed by PROJ: the inverse Gauss-Krüger projection of the point's zone on the Bessel
// ellipsoid followed by PROJ's hgridshift with the grid, and the same steps backwards for the
// way back. The grid is two-dimensional: heights are not touched here.

#include <memory>
#include <optional>
#include <string>

namespace Grid {

/// Whether this build converts through grids at all (it was built with PROJ).
[[nodiscard]] bool Available();

/// The version of PROJ in use ("9.1.1"); loads PROJ where it is loaded on first use. Empty in
/// a build without PROJ or when PROJ cannot be loaded.
[[nodiscard]] std::string ProjVersion();

/// The area a grid covers, in degrees (latitude south to north, longitude west to east).
struct Extent {
    double south = 0, north = 0, west = 0, east = 0;
};

/// The area of the grid file at `path` as PROJ reads it; nothing when it is no grid PROJ reads,
/// or in a build without PROJ.
[[nodiscard]] std::optional<Extent> ExtentOf(const std::string& path);

/// The Gauss-Krüger system on the grid's source side: its ellipsoid by PROJ's name ("bessel" for
/// DHDN, RD/83 and PD/83, "krass" for 42/83) and its zones' width.
struct Frame {
    std::string ellipsoid = "bessel";
    bool sixDegreeZones = false;
    /// A height grid instead (the quasigeoid GCG2016): the height steps below, no projection.
    bool quasigeoid = false;

    friend bool operator==(const Frame&, const Frame&) = default;
};

/// One opened grid and the projections of the zones used so far. Holds its own PROJ context,
/// so each thread needs its own Transformer; one must not be used by two threads at once.
class Transformer {
  public:
    /// Opens the grid file at `path` (see LocateGrid), for Gauss-Krüger coordinates of `frame`.
    /// @throws Geodesy::RuntimeError GridFileMissing when the file cannot be read as a grid,
    /// NoGridSupport in a build without PROJ or when PROJ cannot be loaded (it is loaded with
    /// the first Transformer, see ProjFunctions.hpp).
    explicit Transformer(const std::string& path, Frame frame = {});
    ~Transformer();
    Transformer(const Transformer&) = delete;
    Transformer& operator=(const Transformer&) = delete;

    /// The file it was opened with, and its frame.
    [[nodiscard]] const std::string& Path() const noexcept;
    [[nodiscard]] const Frame& GaussKruegerFrame() const noexcept;

    /// Gauss-Krüger (of the frame) to ETRS89.
    /// @param[in]  easting   easting with zone number and false easting, metres; the zone is
    ///                       floor(easting / 1,000,000), from -60 to 60 (1 to 60 for 6° zones).
    /// @param[in]  northing  northing, metres.
    /// @param[out] latitude  ETRS89 latitude, degrees.
    /// @param[out] longitude ETRS89 longitude, degrees.
    /// @throws Geodesy::RuntimeError OutsideGrid for a point outside the grid, OutsideRange for
    /// a zone beyond ±60 or a point the projection cannot take, a floating-point fault.
    void GK2ETRS(double easting, double northing, double& latitude, double& longitude);

    /// ETRS89 to Gauss-Krüger (of the frame).
    /// @param[in]  latitude  ETRS89 latitude, degrees.
    /// @param[in]  longitude ETRS89 longitude, degrees.
    /// @param[in]  zone      the 3° zone from -60 to 60 (central meridian 3·zone degrees,
    ///                       easting zone·1,000,000 + 500,000 m on it), or the 6° zone from 1 to
    ///                       60 (central meridian 6·zone − 3 degrees); std::nullopt takes the
    ///                       zone nearest to the point's longitude in the frame's datum.
    /// @param[out] easting   easting with zone number and false easting, metres.
    /// @param[out] northing  northing, metres.
    /// @throws Geodesy::RuntimeError as GK2ETRS.
    void ETRS2GK(double latitude, double longitude, std::optional<int> zone, double& easting,
                 double& northing);

    /// Of a height grid: the ellipsoidal height (ETRS89) of the normal height `height` at the
    /// ETRS89 point (degrees), h = H + ζ: PROJ's vgridshift with multiplier 1.
    /// @throws Geodesy::RuntimeError OutsideGrid for a point outside the grid.
    [[nodiscard]] double EllipsoidalHeight(double latitude, double longitude, double height);

    /// The way back: the normal height of the ellipsoidal height `height`, H = h − ζ.
    [[nodiscard]] double NormalHeight(double latitude, double longitude, double height);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Grid
