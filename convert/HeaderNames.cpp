/*
 * Works out from a header line's column names which fields hold a point's name and its three
 * values. Each field is split into lower-case ASCII words, with umlauts, ß, φ and λ written out.
 * Words are matched against known words and endings, giving a bit set of roles per field.
 * ReadColumnNames gathers, for each role, the fields that name only that role, checks them against
 * the roles the system expects, and either returns Columns or leaves them empty with German
 * warnings. When the columns are left empty, the caller falls back to positions via
 * Columns::Found.
 */
#include "HeaderNames.hpp"

#include <algorithm>

#include "LineFormat.hpp"

namespace Convert {

namespace {

// The enumerator order is the bit index in a role set (Name bit 0 to Height bit 5) and the index
// into kRoleNames and the per-role column lists, so kRoles must equal their count.
enum class Role { Name, Easting, Northing, Latitude, Longitude, Height };
constexpr std::size_t kRoles = 6;

struct Word {
    std::string_view word;
    Role role;
};

// The words of column names, lower case, umlauts written out. A one-letter word names its
// column only when no longer word of the field does ("Y [m]", not the "m" of "Höhe in m").
// clang-format off
constexpr Word kWords[] = {
    {"punkt", Role::Name}, {"punktnummer", Role::Name}, {"punktnr", Role::Name},
    {"pktnr", Role::Name}, {"pkt", Role::Name}, {"pnr", Role::Name}, {"nr", Role::Name},
    {"nummer", Role::Name}, {"name", Role::Name}, {"punktname", Role::Name},
    {"bezeichnung", Role::Name}, {"id", Role::Name}, {"point", Role::Name},
    {"station", Role::Name}, {"kennung", Role::Name},
    {"rechtswert", Role::Easting}, {"rechts", Role::Easting}, {"rw", Role::Easting},
    {"ost", Role::Easting}, {"ostwert", Role::Easting}, {"osten", Role::Easting},
    {"east", Role::Easting}, {"easting", Role::Easting}, {"y", Role::Easting},
    {"r", Role::Easting}, {"e", Role::Easting},
    {"hochwert", Role::Northing}, {"hoch", Role::Northing}, {"hw", Role::Northing},
    {"nord", Role::Northing}, {"nordwert", Role::Northing}, {"norden", Role::Northing},
    {"north", Role::Northing}, {"northing", Role::Northing}, {"x", Role::Northing},
    {"n", Role::Northing},
    {"breite", Role::Latitude}, {"lat", Role::Latitude}, {"latitude", Role::Latitude},
    {"phi", Role::Latitude}, {"b", Role::Latitude},
    {"laenge", Role::Longitude}, {"lon", Role::Longitude}, {"long", Role::Longitude},
    {"lng", Role::Longitude}, {"longitude", Role::Longitude}, {"lambda", Role::Longitude},
    {"l", Role::Longitude},
    {"hoehe", Role::Height}, {"h", Role::Height}, {"ele", Role::Height},
    {"elevation", Role::Height}, {"height", Role::Height}, {"z", Role::Height},
    {"alt", Role::Height}, {"altitude", Role::Height},
};
// clang-format on

// Longer words that end in one of these name its column too: "Normalhöhe", "GK-Rechtswert"
// written as one word.
constexpr Word kEndings[] = {
    {"hoehe", Role::Height},     {"rechtswert", Role::Easting}, {"hochwert", Role::Northing},
    {"ostwert", Role::Easting},  {"nordwert", Role::Northing},  {"breite", Role::Latitude},
    {"laenge", Role::Longitude},
};

// What the roles are called in messages.
constexpr std::array<std::string_view, kRoles> kRoleNames{"Name",   "Rechtswert", "Hochwert",
                                                          "Breite", "Länge",      "Höhe"};

// The roles of the three values of a system's points, in their order.
std::array<Role, 3> ValueRoles(Core::System system) {
    // Height is the third value in either case; only the two coordinates depend on the system.
    if (system == Core::System::Geographic) return {Role::Latitude, Role::Longitude, Role::Height};
    return {Role::Easting, Role::Northing, Role::Height};
}

// The field's words: lower case ASCII letters and digits, with ä, ö, ü, ß written out and
// φ, λ as phi, lambda; everything else separates words.
std::vector<std::string> Words(std::string_view field) {
    // Starts with one empty word that characters are appended to; cut opens a new word only when
    // the current one is not empty, so runs of separators leave no empty words, and a trailing
    // empty one is dropped at the end.
    std::vector<std::string> words(1);
    const auto cut = [&] {
        if (!words.back().empty()) words.emplace_back();
    };
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
            words.back() += static_cast<char>(byte);
        } else if (byte >= 'A' && byte <= 'Z') {
            words.back() += static_cast<char>(byte - 'A' + 'a');
        } else if (byte >= 0xC0 && i + 1 < field.size()) {
            // Two-byte UTF-8 characters that occur in column names.
            const auto next = static_cast<unsigned char>(field[i + 1]);
            // Decodes the two-byte sequence into its code point: ä, the bytes C3 A4, gives (0x03
            // << 6) | 0x24 = 0xE4.
            const unsigned code = ((byte & 0x1Fu) << 6) | (next & 0x3Fu);
            std::string_view written;
            switch (code) {
                case 0xE4:
                case 0xC4:
                    written = "ae";
                    break;  // ä Ä
                case 0xF6:
                case 0xD6:
                    written = "oe";
                    break;  // ö Ö
                case 0xFC:
                case 0xDC:
                    written = "ue";
                    break;  // ü Ü
                case 0xDF:
                    written = "ss";
                    break;  // ß
                case 0x3C6:
                case 0x3A6:
                    written = "phi";
                    break;
                case 0x3BB:
                case 0x39B:
                    written = "lambda";
                    break;
                default:
                    break;
            }
            // An unlisted character separates words; its continuation byte is not skipped, falls
            // to the last branch and cuts again, which does nothing on the already empty word.
            if (written.empty()) {
                cut();
            } else {
                words.back() += written;
                // Skips the continuation byte just consumed.
                ++i;
            }
        } else {
            cut();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// The roles a field's name points to, as a bit set (one bit per Role); `letter` is set when
// they come from a one-letter word.
unsigned RolesOf(std::string_view field, bool& letter) {
    // One-letter words are kept apart so that a longer word in the field wins: "Höhe über N" gives
    // the words hoehe, ueber, n, and only Height, not the Northing of n.
    unsigned longRoles = 0;
    unsigned letterRoles = 0;
    for (const std::string& word : Words(field)) {
        for (const Word& known : kWords) {
            if (word != known.word) continue;
            (word.size() == 1 ? letterRoles : longRoles) |= 1u << static_cast<unsigned>(known.role);
        }
        for (const Word& ending : kEndings) {
            // The word must be strictly longer than the ending, so "hoehe" itself matches only
            // through kWords, while "normalhoehe" gives Height here.
            if (word.size() > ending.word.size() && word.ends_with(ending.word))
                longRoles |= 1u << static_cast<unsigned>(ending.role);
        }
    }
    letter = longRoles == 0;
    return longRoles != 0 ? longRoles : letterRoles;
}

unsigned RolesOf(std::string_view field) {
    bool letter = false;
    return RolesOf(field, letter);
}

std::string Quoted(std::string_view text) {
    // Wraps the text in German low and high quotation marks for the messages.
    return "\u201E" + std::string(text) + "\u201C";
}

std::string ColumnText(std::size_t index) {
    // Columns are counted from 1 in messages: index 2 gives "Spalte 3".
    return "Spalte " + std::to_string(index + 1);
}

}  // namespace

// The name is field 0 only when the values start at field 1; the values take three consecutive
// fields from there.
Columns Columns::Found(std::size_t count) {
    const std::size_t first = FirstValueField(count);
    Columns columns;
    if (first == 1) columns.name = 0;
    columns.values = {first, first + 1, first + 2};
    return columns;
}

std::size_t Columns::Needed() const {
    // Values {3, 1, 2} need 4 fields, whatever their order.
    return *std::max_element(values.begin(), values.end()) + 1;
}

Columns Columns::WithoutName() const {
    Columns columns{std::nullopt, values};
    // Only values right of the name shift: name 0 with values {1, 2, 3} gives {0, 1, 2}; without a
    // name the values are copied as they are.
    if (name) {
        for (std::size_t& value : columns.values) {
            if (value > *name) --value;
        }
    }
    return columns;
}

bool Columns::IsRest(std::size_t i) const {
    // An empty name compares unequal to every index, so without a name only the values are
    // excluded.
    return i != name && std::find(values.begin(), values.end(), i) == values.end();
}

NamedColumns ReadColumnNames(const std::vector<std::string>& fields, Core::System from) {
    NamedColumns named;
    std::array<std::vector<std::size_t>, kRoles> at;
    std::vector<std::string> unclear;
    // Coordinates of the other kind of system: a file for another command; but a single
    // letter ("B", "E") is no sure sign of one.
    const std::array<Role, 2> foreign = from == Core::System::Geographic
                                            ? std::array{Role::Easting, Role::Northing}
                                            : std::array{Role::Latitude, Role::Longitude};
    unsigned foreignBits = 0;
    for (Role role : foreign) foreignBits |= 1u << static_cast<unsigned>(role);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        bool letter = false;
        unsigned roles = RolesOf(fields[i], letter);
        // A foreign coordinate named only by one letter is dropped, so in a geographic file "E"
        // neither makes the line a header nor raises the foreign-coordinate message, while
        // "Rechtswert" does both.
        if (letter) roles &= ~foreignBits;
        if (roles == 0) continue;
        named.anyKnown = true;
        // Clearing the lowest set bit leaves something only when two or more roles are set, as for
        // a field "Rechtswert/Hochwert".
        if ((roles & (roles - 1)) != 0) {
            unclear.push_back(Quoted(fields[i]) + " nennt mehr als eine Spalte");
            continue;
        }
        // A field naming exactly one role is recorded under that role, in field order.
        for (std::size_t r = 0; r < kRoles; ++r) {
            if (roles == 1u << r) at[r].push_back(i);
        }
    }
    // Without any known word the line is no header: columns and unclear stay empty.
    if (!named.anyKnown) return named;

    const std::array<Role, 3> roles = ValueRoles(from);
    const auto index = [](Role role) { return static_cast<std::size_t>(role); };
    for (Role role : roles) {
        const auto& places = at[index(role)];
        // Of a repeated role only its first two places appear in the message.
        if (places.size() > 1) {
            unclear.push_back(std::string(kRoleNames[index(role)]) + " steht in " +
                              ColumnText(places[0]) + " und " + ColumnText(places[1]));
        }
    }
    for (Role role : foreign) {
        if (!at[index(role)].empty()) {
            unclear.push_back(ColumnText(at[index(role)][0]) + " " +
                              Quoted(fields[at[index(role)][0]]) + " ist " +
                              std::string(kRoleNames[index(role)]) + ", erwartet werden " +
                              std::string(kRoleNames[index(roles[0])]) + " und " +
                              std::string(kRoleNames[index(roles[1])]));
            // Only the first foreign role found is reported.
            break;
        }
    }
    const bool first = at[index(roles[0])].size() == 1;
    const bool second = at[index(roles[1])].size() == 1;
    // One coordinate named exactly once and the other not is reported; both unnamed adds no
    // message.
    if (first != second) {
        unclear.push_back(std::string(kRoleNames[index(roles[first ? 0 : 1])]) + " ist benannt, " +
                          std::string(kRoleNames[index(roles[first ? 1 : 0])]) + " nicht");
    }
    // Any message, or a coordinate not named exactly once, leaves columns empty; with messages,
    // unclear lists them and the positions from Columns::Found that will be used instead, while
    // with neither coordinate named and nothing else wrong, unclear stays empty too.
    if (!unclear.empty() || !first || !second) {
        if (!unclear.empty()) {
            const Columns byPosition = Columns::Found(fields.size());
            std::string text = "Kopfzeile unklar: ";
            for (std::size_t k = 0; k < unclear.size(); ++k)
                text += (k > 0 ? "; " : "") + unclear[k];
            text += "; die Spalten werden nach ihrer Stellung gelesen:";
            for (std::size_t k = 0; k < roles.size(); ++k) {
                text += (k > 0 ? ", " : " ") + std::string(kRoleNames[index(roles[k])]) + " " +
                        ColumnText(byPosition.values[k]);
            }
            named.unclear = text;
        }
        return named;
    }

    Columns columns;
    columns.values[0] = at[index(roles[0])][0];
    columns.values[1] = at[index(roles[1])][0];
    const auto taken = [&](std::size_t i) {
        return i == columns.values[0] || i == columns.values[1] ||
               (!at[index(Role::Name)].empty() && i == at[index(Role::Name)][0]);
    };
    // Repeated heights already returned above, so Height has at most one column here; with none,
    // the height is searched for.
    if (at[index(Role::Height)].size() == 1) {
        columns.values[2] = at[index(Role::Height)][0];
    } else {
        // No height by name: the first column after the coordinates that no name claims.
        std::size_t height = std::max(columns.values[0], columns.values[1]) + 1;
        while (height < fields.size() && (taken(height) || RolesOf(fields[height]) != 0)) ++height;
        // The search skips the coordinates, the first name column and any field whose words map to
        // a role, even to a foreign one dropped above; past the last field there is no height and
        // columns stays empty.
        if (height >= fields.size()) {
            named.unclear = "Kopfzeile unklar: keine Spalte für die Höhe";
            return named;
        }
        // For "Punkt;RW;HW;Wert", the unknown "Wert" at index 3 is taken as the height and the
        // warning names "Spalte 4".
        columns.values[2] = height;
        // The height found without a name is still used, so unclear carries a warning while
        // columns is set.
        named.unclear = "Kopfzeile nennt keine Höhe; " + ColumnText(height) + " " +
                        Quoted(fields[height]) + " wird als Höhe gelesen";
    }
    // Only the first of several name columns is used, and several are not reported; without one,
    // field 0 becomes the name when the positional layout has a name and no value sits there.
    if (!at[index(Role::Name)].empty()) {
        columns.name = at[index(Role::Name)][0];
    } else if (const Columns byPosition = Columns::Found(fields.size());
               byPosition.name && columns.IsRest(*byPosition.name)) {
        // An unnamed first column before the values holds the point's name, as by position.
        columns.name = byPosition.name;
    }
    named.columns = columns;
    return named;
}

}  // namespace Convert
