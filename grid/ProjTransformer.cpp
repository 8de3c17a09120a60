// The grid method through PROJ's C API. No interpolation of our own: the projection and the
// grid shift are PROJ's operations, the same steps that cct runs for the pipeline
//   +proj=pipeline +step +inv +proj=tmerc ... +step +proj=hgridshift +grids=...
// (a pipeline runs its steps one after the other, so the results are bit for bit the same).

#include <proj.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "GridIntegrity.hpp"
#include "GridShift.hpp"
#include "ProjFunctions.hpp"
#include "geodesy/Constants.hpp"
#include "geodesy/FloatingPointCheck.hpp"
#include "geodesy/GaussKrueger.hpp"
#include "geodesy/Pipelines.hpp"
#include "geodesy/RuntimeError.hpp"
#include "platform/Files.hpp"

// A file that PROJ opened through the context's file functions below.
struct PROJ_FILE_HANDLE {
    int fd = -1;
};

namespace Grid {

using detail::Proj;

namespace {

// PROJ splits the value of +grids= at every comma, quoted or not, so a grid in a folder such as
// "Projekte, alt" cannot be named there. The context therefore opens its files through the
// functions below, and the grid goes by another name, made of the hexadecimal digits of its
// path's bytes: that name opens the real path (the context's user data), and any other name is
// not there, so nothing else is ever read. The name differs with the path because PROJ
// remembers the names of grids it opened once and then no longer checks them at creation.
std::string GridAlias(std::string_view path) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string alias = "/korvan-grid-";
    for (const char ch : path) {
        const auto byte = static_cast<unsigned char>(ch);
        alias += digits[byte >> 4];
        alias += digits[byte & 15];
    }
    alias += ".gsb";
    return alias;
}

// What the context's file functions get: the grid's name for PROJ and its real path.
struct GridFileNames {
    std::string alias;
    std::string path;
};

PROJ_FILE_HANDLE* OpenGridFile(PJ_CONTEXT*, const char* name, PROJ_OPEN_ACCESS access,
                               void* names) {
    const auto& grid = *static_cast<const GridFileNames*>(names);
    if (access != PROJ_OPEN_ACCESS_READ_ONLY || name != grid.alias) return nullptr;
    int fd = -1;
    if (Platform::OpenForReading(grid.path, fd) != 0) return nullptr;
    return new PROJ_FILE_HANDLE{fd};
}

std::size_t ReadGridFile(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void* buffer, std::size_t size,
                         void*) {
    // What came before an error counts; PROJ takes a short count as the end of the file.
    std::size_t got = 0;
    static_cast<void>(Platform::ReadFully(file->fd, static_cast<char*>(buffer), size, got));
    return got;
}

std::size_t WriteNothing(PJ_CONTEXT*, PROJ_FILE_HANDLE*, const void*, std::size_t, void*) {
    return 0;
}

int SeekGridFile(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, long long offset, int whence, void*) {
    std::uint64_t position = 0;
    return Platform::SeekFile(file->fd, offset, whence, position) == 0;
}

unsigned long long TellGridFile(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void*) {
    std::uint64_t position = 0;
    static_cast<void>(Platform::SeekFile(file->fd, 0, SEEK_CUR, position));
    return position;
}

void CloseGridFile(PJ_CONTEXT*, PROJ_FILE_HANDLE* file, void*) {
    Platform::CloseFile(file->fd);
    delete file;
}

int GridFileExists(PJ_CONTEXT*, const char* name, void* names) {
    return name == static_cast<const GridFileNames*>(names)->alias;
}

int NoChange(PJ_CONTEXT*, const char*, void*) {
    return 0;
}

int NoRename(PJ_CONTEXT*, const char*, const char*, void*) {
    return 0;
}

constexpr PROJ_FILE_API kGridFileOnly{1,
                                      OpenGridFile,
                                      ReadGridFile,
                                      WriteNothing,
                                      SeekGridFile,
                                      TellGridFile,
                                      CloseGridFile,
                                      GridFileExists,
                                      NoChange,
                                      NoChange,
                                      NoRename};

constexpr int kLowestZone = Geodesy::LowestGaussKruegerZone;
constexpr int kHighestZone = Geodesy::HighestGaussKruegerZone;

std::string IntegerText(long long value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Gauss-Krüger of one zone: transverse Mercator on the frame's ellipsoid, scale 1 on the central
// meridian (3·zone degrees east, or 6·zone − 3 for 6° zones), false easting
// zone·1,000,000 + 500,000 m. The exact algorithm is named so that a proj.ini elsewhere cannot
// swap in the approximate one.
std::string ZoneDefinition(int zone, const Frame& frame) {
    const long long centralMeridian = frame.sixDegreeZones ? 6LL * zone - 3 : 3LL * zone;
    return "+proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=" + IntegerText(centralMeridian) +
           " +k=1 +x_0=" + IntegerText(zone * 1000000LL + 500000) +
           " +y_0=0 +ellps=" + frame.ellipsoid;
}

[[noreturn]] void RaiseFailure(PJ* operation) {
    const int error = Proj().proj_errno(operation);
    Proj().proj_errno_reset(operation);
    if (error == PROJ_ERR_COORD_TRANSFM_OUTSIDE_GRID ||
        error == PROJ_ERR_COORD_TRANSFM_GRID_AT_NODATA) {
        throw Geodesy::RuntimeError(Geodesy::ErrorNumber::OutsideGrid);
    }
    throw Geodesy::RuntimeError(Geodesy::ErrorNumber::OutsideRange);
}

// One step of PROJ on radians or metres; a failed step gives HUGE_VAL in PROJ.
PJ_COORD Step(PJ* operation, PJ_DIRECTION direction, PJ_COORD in) {
    const PJ_COORD out = Proj().proj_trans(operation, direction, in);
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y)) RaiseFailure(operation);
    return out;
}

}  // namespace

struct Transformer::Impl {
    std::string path;
    Frame frame;
    GridFileNames names;  // the grid's name for PROJ and what it opens (see GridAlias)
    PJ_CONTEXT* context = nullptr;
    PJ* shift = nullptr;
    std::array<PJ*, kHighestZone - kLowestZone + 1> zones{};

    ~Impl() {
        for (PJ* zone : zones) {
            if (zone != nullptr) Proj().proj_destroy(zone);
        }
        if (shift != nullptr) Proj().proj_destroy(shift);
        if (context != nullptr) Proj().proj_context_destroy(context);
    }

    PJ* Zone(int zone) {
        if (zone < (frame.sixDegreeZones ? 1 : kLowestZone) || zone > kHighestZone)
            throw Geodesy::RuntimeError(Geodesy::ErrorNumber::OutsideRange);
        PJ*& projection = zones[static_cast<std::size_t>(zone - kLowestZone)];
        if (projection == nullptr) {
            projection = Proj().proj_create(context, ZoneDefinition(zone, frame).c_str());
            if (projection == nullptr) throw Geodesy::RuntimeError(Geodesy::ErrorNumber::Internal);
        }
        return projection;
    }
};

bool Available() {
    return true;
}

std::optional<Extent> ExtentOf(const std::string& path) {
    try {
        // The default context reads it; a file that is no vertical grid is no fault to print.
        Proj().proj_log_level(nullptr, PJ_LOG_NONE);
        const PJ_GRID_INFO info = Proj().proj_grid_info(path.c_str());
        // PROJ gives radians, and a zero-sized grid for a file it cannot read.
        if (info.n_lon <= 0 || info.n_lat <= 0) return std::nullopt;
        return Extent{info.lowerleft.phi * Geodesy::DegreesPerRadian,
                      info.upperright.phi * Geodesy::DegreesPerRadian,
                      info.lowerleft.lam * Geodesy::DegreesPerRadian,
                      info.upperright.lam * Geodesy::DegreesPerRadian};
    } catch (const Geodesy::RuntimeError&) {
        return std::nullopt;
    }
}

std::string ProjVersion() {
    try {
        return Proj().proj_info().version;
    } catch (const Geodesy::RuntimeError&) {
        return {};  // PROJ cannot be loaded: the grid method says why when it is chosen
    }
}

Transformer::Transformer(const std::string& path, Frame frame) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->frame = std::move(frame);
    impl_->context = Proj().proj_context_create();
    if (impl_->context == nullptr) throw Geodesy::RuntimeError(Geodesy::ErrorNumber::OutOfMemory);
    // Messages come as our errors (some of PROJ's ignore the log level, hence the silent
    // function), and nothing is ever fetched from the network.
    Proj().proj_log_level(impl_->context, PJ_LOG_NONE);
    Proj().proj_log_func(impl_->context, nullptr, [](void*, int, const char*) {});
    Proj().proj_context_set_enable_network(impl_->context, 0);

    // PROJ looks a relative name up in its own folders; the file meant is the one found here.
    std::error_code error;
    std::filesystem::path absolute =
        std::filesystem::absolute(Platform::FilesystemPath(path), error);
    if (error) absolute = Platform::FilesystemPath(path);
    impl_->names.path = Platform::Utf8Path(absolute);
    impl_->names.alias = GridAlias(impl_->names.path);
    // The two steps need no database, and with only the grid to open PROJ finds none (it would
    // open its proj.db for every object it makes, some 3 MiB for nothing).
    if (!Proj().proj_context_set_fileapi(impl_->context, &kGridFileOnly, &impl_->names)) {
        throw Geodesy::RuntimeError(Geodesy::ErrorNumber::Internal);
    }
    const std::string definition =
        (impl_->frame.quasigeoid ? "+proj=vgridshift +multiplier=1 +grids="
                                 : "+proj=hgridshift +grids=") +
        impl_->names.alias;
    // A grid cut off in a download reads as "outside the grid", or worse, only point by point.
    if (const auto damage = DamageOf(impl_->names.path)) {
        throw Geodesy::RuntimeError(
            static_cast<std::int32_t>(Geodesy::ErrorNumber::GridFileMissing),
            "Die Gitterdatei \u201E" + path + "\u201C ist " + *damage);
    }
    impl_->shift = Proj().proj_create(impl_->context, definition.c_str());
    if (impl_->shift == nullptr) {
        throw Geodesy::RuntimeError(
            static_cast<std::int32_t>(Geodesy::ErrorNumber::GridFileMissing),
            "Die Gitterdatei \u201E" + path + "\u201C ist nicht lesbar oder kein " +
                (impl_->frame.quasigeoid ? "Höhengitter" : "NTv2-Gitter"));
    }
}

Transformer::~Transformer() = default;

const std::string& Transformer::Path() const noexcept {
    return impl_->path;
}

const Frame& Transformer::GaussKruegerFrame() const noexcept {
    return impl_->frame;
}

void Transformer::GK2ETRS(double easting, double northing, double& latitude, double& longitude) {
    const double zoneNumber = Geodesy::GaussKruegerZoneOf(easting);
    if (!(zoneNumber >= kLowestZone && zoneNumber <= kHighestZone))
        throw Geodesy::RuntimeError(Geodesy::ErrorNumber::OutsideRange);
    PJ* projection = impl_->Zone(static_cast<int>(zoneNumber));

    Geodesy::detail::BeginFloatingPointCheck(easting, northing);
    const PJ_COORD dhdn = Step(projection, PJ_INV, Proj().proj_coord(easting, northing, 0, 0));
    const PJ_COORD etrs = Step(impl_->shift, PJ_FWD, dhdn);
    latitude = Proj().proj_todeg(etrs.lp.phi);
    longitude = Proj().proj_todeg(etrs.lp.lam);
    Geodesy::detail::EndFloatingPointCheck(latitude, longitude);
}

namespace {
// One height step: PROJ's vgridshift on radians; a point outside gives HUGE_VAL.
double HeightStep(PJ* operation, PJ_DIRECTION direction, double latitude, double longitude,
                  double height) {
    Geodesy::detail::BeginFloatingPointCheck(latitude, longitude, height);
    const PJ_COORD in =
        Proj().proj_coord(Proj().proj_torad(longitude), Proj().proj_torad(latitude), height, 0);
    const PJ_COORD out = Proj().proj_trans(operation, direction, in);
    if (!std::isfinite(out.xyz.z)) RaiseFailure(operation);
    double result = out.xyz.z;
    Geodesy::detail::EndFloatingPointCheck(result);
    return result;
}
}  // namespace

double Transformer::EllipsoidalHeight(double latitude, double longitude, double height) {
    return HeightStep(impl_->shift, PJ_FWD, latitude, longitude, height);
}

double Transformer::NormalHeight(double latitude, double longitude, double height) {
    return HeightStep(impl_->shift, PJ_INV, latitude, longitude, height);
}

void Transformer::ETRS2GK(double latitude, double longitude, std::optional<int> zone,
                          double& easting, double& northing) {
    Geodesy::detail::BeginFloatingPointCheck(latitude, longitude);
    const PJ_COORD etrs =
        Proj().proj_coord(Proj().proj_torad(longitude), Proj().proj_torad(latitude), 0, 0);
    PJ_COORD dhdn = Step(impl_->shift, PJ_INV, etrs);
    Geodesy::detail::EndFloatingPointCheck(dhdn.lp.lam, dhdn.lp.phi);

    // The zone's projection is made on its first use, outside the status test.
    const int nearest = impl_->frame.sixDegreeZones ? Geodesy::NearestSixDegreeZone(dhdn.lp.lam)
                                                    : Geodesy::NearestZone(dhdn.lp.lam);
    PJ* projection = impl_->Zone(zone ? *zone : nearest);
    Geodesy::detail::BeginFloatingPointCheck(dhdn.lp.lam, dhdn.lp.phi);
    const PJ_COORD grid = Step(projection, PJ_FWD, dhdn);
    easting = grid.xy.x;
    northing = grid.xy.y;
    Geodesy::detail::EndFloatingPointCheck(easting, northing);
}

}  // namespace Grid
