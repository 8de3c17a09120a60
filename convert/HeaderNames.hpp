#pragma once

// The column names of a point file's header line: which column holds the point's name and
// which the three values, by what the header calls them ("Rechtswert", "Hochwert", "Höhe",
// "Lat", "Lon", "Punkt", ...). Where the names say it clearly, they decide the columns, not
// their order; where they are unclear, the reader is told so and the columns are taken by
// their position as before.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Conversion.hpp"

namespace Convert {

/// Which fields of a line hold the name and the three values (indices from 0).
struct Columns {
    std::optional<std::size_t> name;
    std::array<std::size_t, 3> values{0, 1, 2};

    /// As a line of `count` fields has them by position: with four or more the first is the
    /// name and the next three the values, else the first three are the values.
    [[nodiscard]] static Columns Found(std::size_t count);

    /// The fields a line needs for the values: one more than the last value's index.
    [[nodiscard]] std::size_t Needed() const;

    /// The columns of a line that lacks the name's field: the name left out, the fields after
    /// it one to the left.
    [[nodiscard]] Columns WithoutName() const;

    /// Whether field `i` is neither the name nor a value (a field written back after the
    /// results).
    [[nodiscard]] bool IsRest(std::size_t i) const;

    friend bool operator==(const Columns&, const Columns&) = default;
};

/// What the names of a header line say.
struct NamedColumns {
    /// The columns, when the names tell where both coordinates stand (the height by its
    /// name, or else the first column after them that no name claims).
    std::optional<Columns> columns;
    /// Whether any field is a known column name: the line is a header.
    bool anyKnown = false;
    /// Why the names could not decide, or which column was taken without a name (German,
    /// for a warning); empty when the names are clear.
    std::string unclear;
};

/// Reads the header fields `fields` (UTF-8) of a file whose points are in `from`.
/// Names are compared without regard to case, umlauts written out or not ("Hoehe"), with
/// units and qualifiers beside them ("Höhe [m]", "Rechtswert GK"). X and Y have their German
/// surveying meaning: X is the northing (Hochwert), Y the easting (Rechtswert).
[[nodiscard]] NamedColumns ReadColumnNames(const std::vector<std::string>& fields,
                                           Core::System from);

}  // namespace Convert
