#include "GPS2GK.hpp"

#include <QAction>
#include <QMenu>
#include <string>

#include "GridMethod.hpp"
#include "Korvan.hpp"
#include "NumberBox.hpp"
#include "ResultLabel.hpp"
#include "UtmWindow.hpp"
#include "WindowTools.hpp"
#include "convert/Choices.hpp"
#include "geodesy/RuntimeError.hpp"
#include "settings/AngleText.hpp"
#include "settings/NumberText.hpp"
#include "settings/Settings.hpp"

namespace Forms {

namespace {

double ReadLatitude(std::string_view text) {
    return TextRules::AngleTextToDegrees(text, TextRules::AngleAxis::Latitude);
}

double ReadLongitude(std::string_view text) {
    return TextRules::AngleTextToDegrees(text, TextRules::AngleAxis::Longitude);
}

// clang-format off
const ConversionLayout kLayout{
    "GPS2GK", 5385, 2265, false,
    {{
        // caption          caption place           start text     box place               reading
        {"Breite (grad)",   {1140, 240, 1065, 195}, "54.0721596",  {2250, 180, 1335, 285}, ReadLatitude},
        {"Länge (grad)",    {1140, 570, 1035, 195}, "9.9778816",   {2250, 510, 1335, 285}, ReadLongitude},
        {"Höhe (m)",        {1140, 900, 795, 195},  "65.78",       {2250, 840, 1335, 285}, TextRules::StrictTextToNumber},
    }},
    {{
        // caption          caption place           label place              degrees
        {"Y-GK (m)",        {1470, 1290, 675, 315}, {2250, 1260, 1845, 285}, false},
        {"X-GK (m)",        {1470, 1657, 675, 255}, {2250, 1590, 1845, 285}, false},
        {"Z       (m)",     {1470, 1965, 675, 255}, {2250, 1920, 1845, 285}, false},
    }},
    "GK → WGS84 …", [](ConversionWindow& from) { Korvan::Open(from.SettingsInForce(), &from); },
};

// The zones of the menu: Germany lies in zones 2 to 5 (central meridians 6° to 15° east).
const std::array<ZoneItem, 5> kZoneItems{{
    {"2 (6° Ost)",   2},
    {"3 (9° Ost)",   3},
    {"4 (12° Ost)",  4},
    {"5 (15° Ost)",  5},
    {"automatisch",  std::nullopt},
}};
// clang-format on

// GPS.ini keeps the zone last picked: section "GPS2GK", key "zone", "2" to "5" or "auto"
// (read with korvan-convert's, Convert::SavedGaussKruegerZone).
constexpr std::string_view kZoneSection = "GPS2GK";
constexpr std::string_view kZoneKey = "zone";

}  // namespace

GPS2GK::GPS2GK(Settings::InForce& settings, QWidget* parent)
    : ConversionWindow(kLayout, settings, parent) {
    MenuZone = MakeZoneMenu(
        QStringLiteral("Meridianstreifen"), kZoneItems, MenuZoneItem, *this,
        [this](std::optional<int> zone) {
            SetZone(zone);
            // The window works on without it; the next one starts in 3.
            static_cast<void>(Settings::SaveWindowSetting(
                kZoneSection, kZoneKey, Convert::GaussKruegerZoneText(zone), SettingsInForce()));
        });
    addAction(MakeSeparator(*this));
    addAction(MenuZone->menuAction());
    // The result, when there is a fresh one: the UTM window converts it.
    MenuUtmWindow =
        AddWindowEntry(QStringLiteral("GK → UTM …"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] {
            if (!HasFreshResults()) {
                UtmWindow::Open(SettingsInForce(), this);
                return;
            }
            UtmWindow::OpenWith({Lb[0]->Number(), Lb[1]->Number(), Lb[2]->Number()}, *this);
        });
    SetZone(Convert::SavedGaussKruegerZone());
    // The base class took the direction for Gauss-Krüger → WGS84.
    ShowHeightCaptions();
}

GPS2GK* GPS2GK::Open(Settings::InForce& settings, const QWidget* from) {
    return OpenConversionWindow<GPS2GK>(settings, from);
}

GPS2GK* GPS2GK::OpenWithResultOf(const ConversionWindow& from) {
    GPS2GK* window = Open(from.SettingsInForce(), &from);
    if (!from.HasFreshResults()) return window;
    window->TakePoint({from.Lb[0]->Number(), from.Lb[1]->Number(), from.Lb[2]->Number()});
    window->Cmd_Click(4);
    return window;
}

void GPS2GK::SetZone(std::optional<int> zone) {
    TickZone(kZoneItems, MenuZoneItem, zone);
    if (zone != zone_) MarkResultsStale();
    zone_ = zone;
    UpdateTitle();
}

ComputedPoint GPS2GK::ComputePoint(const std::array<double, 3>& inputs) const {
    Core::Conversion conversion =
        ConversionInForce(SettingsInForce(), Core::System::Geographic, Core::System::GaussKrueger);
    conversion.gkZone = zone_;
    Core::GridCache grids;
    Core::Route route;
    const Core::Point out = Core::ConvertPoint(conversion, inputs, grids, route);
    return {Core::FixedTexts(conversion.to, out), std::array<double, 2>{inputs[0], inputs[1]},
            WithStateHint(PlausibilityHint(Core::GaussKruegerPlausibility(out[0], out[1]), false),
                          conversion, route),
            route.to};
}

NumberBox* GPS2GK::BoxOfError(std::int32_t number) const {
    if (number == static_cast<std::int32_t>(Geodesy::ErrorNumber::LatitudeOutOfRange))
        return Text1[0];
    if (number == static_cast<std::int32_t>(Geodesy::ErrorNumber::LongitudeOutOfRange))
        return Text1[1];
    return nullptr;
}

QStringList GPS2GK::TitleNotes() const {
    if (zone_ == 3) return {};
    return {QStringLiteral("Streifen ") + (zone_ ? QString::fromStdString(std::to_string(*zone_))
                                                 : QStringLiteral("automatisch"))};
}

}  // namespace Forms
