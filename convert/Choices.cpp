/*
 * Turns the settings in force into Choices, keeps the Gauss-Krüger zone of the GPS2GK window as
 * text, and copies the choices onto a Core::Conversion. ChoicesInForce builds a Choices value.
 * ApplyChoices first resets the point's method, heights and quasigeoid path, then fills them from
 * that value. ChoiceNotices inspects the point prepared this way, and through GaussKruegerDatums
 * it visits each distinct Gauss-Krüger datum once.
 */
#include "Choices.hpp"

#include <algorithm>

#include "core/Systems.hpp"
#include "settings/SettingsPlace.hpp"

namespace Convert {

Choices ChoicesInForce(const Settings::InForce& settings) {
    Choices choices;
    choices.parameters = settings.parameters;
    choices.grid = settings.gridName;
    choices.gridFolder = settings.gridFolder;
    choices.official = settings.choices.official;
    choices.normalHeights = settings.choices.normalHeights;
    // The settings file accepts only the datums and states offered.
    choices.datum = Core::DatumNamed(settings.choices.datum).value_or(Core::Datum::Dhdn);
    choices.state = Core::StateNamed(settings.choices.state).value_or(Core::State::None);
    return choices;
}

// A missing file or key gives zone 3, and so does any text that is neither "auto" nor exactly one
// of the offered zones. "auto" gives nullopt. Values are compared as text, so "04" or " 4" do not
// match and give 3.
std::optional<int> SavedGaussKruegerZone() {
    const std::optional<std::string> text = Settings::LoadWindowSetting("GPS2GK", "zone");
    if (!text) return 3;
    if (*text == "auto") return std::nullopt;
    for (int zone = LowestOfferedZone; zone <= HighestOfferedZone; ++zone) {
        if (std::to_string(zone) == *text) return zone;
    }
    return 3;
}

// The inverse of SavedGaussKruegerZone for the values it accepts: 4 gives "4", and nullopt gives
// "auto".
std::string GaussKruegerZoneText(std::optional<int> zone) {
    return zone ? std::to_string(*zone) : std::string("auto");
}

// The source datum comes first; the target datum is added only if it differs. gk2gk with DHDN on
// both sides gives one entry, and a point with no Gauss-Krüger side gives an empty list.
std::vector<Core::Datum> GaussKruegerDatums(const Core::Conversion& point) {
    std::vector<Core::Datum> datums;
    if (point.from == Core::System::GaussKrueger) datums.push_back(point.fromGk.datum);
    if (point.to == Core::System::GaussKrueger &&
        std::find(datums.begin(), datums.end(), point.toGk.datum) == datums.end())
        datums.push_back(point.toGk.datum);
    return datums;
}

// Each method field is cleared before it is set, so nothing from an earlier call on the same point
// survives. TakeGridsOfThisMachine runs on the cleared state. A named grid path is taken only
// without the official method, which ignores choices.grid.
void ApplyChoices(const Choices& choices, Core::Conversion& point, bool systemsNamed) {
    if (!systemsNamed) {
        point.fromGk.datum = choices.datum;
        point.toGk.datum = choices.datum;
    }
    point.state = choices.state;
    Core::Method& method = point.method;
    method.parameters = choices.parameters;
    method.gridPath.clear();
    method.official = choices.official;
    method.grids.clear();
    point.heights = Core::Heights::AsGiven;
    point.quasigeoidPath.clear();
    Core::TakeGridsOfThisMachine(point, choices.official, choices.normalHeights,
                                 choices.gridFolder);
    if (!choices.grid.empty() && !choices.official)
        method.gridPath = Core::LocateGridFile(choices.grid, choices.gridFolder);
}

std::vector<std::string> ChoiceNotices(const Core::Conversion& point) {
    std::vector<std::string> notices;
    // Null when the point has no state row (State::None); no cadastre warning is given then.
    const Core::StateRow* state = Core::RowOf(point.state);
    for (const Core::Datum datum : GaussKruegerDatums(point)) {
        const std::string datumName(Core::RowOf(datum).name);
        if (state != nullptr && !Core::StateUsesDatum(point.state, datum)) {
            notices.push_back("Warnung: " + std::string(state->name) +
                              " führt sein Kataster nicht in " + datumName +
                              "; Bundesland und Bezugssystem prüfen");
        }
        // The rest concerns only the official method: for each datum it names a grid of the state
        // that is missing here and the row taken instead.
        if (!point.method.official) continue;
        const Core::OfficialChoice official =
            Core::OfficialTransformation(point.state, datum, point.method.grids);
        if (official.absent != nullptr) {
            notices.push_back("Das Gitter " + std::string(official.absent->name) + " (" +
                              std::string(official.absent->files[0]) + ") von " +
                              std::string(state->name) + " ist nicht vorhanden; amtlich ist " +
                              "dafür " + std::string(official.row->name) + " genommen");
        }
    }
    return notices;
}

}  // namespace Convert
