#include "UtmWindow.hpp"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <string>

#include "GridMethod.hpp"
#include "Korvan.hpp"
#include "NumberBox.hpp"
#include "ResultLabel.hpp"
#include "WindowTools.hpp"
#include "core/Plausibility.hpp"
#include "settings/NumberText.hpp"

namespace Forms {

namespace {

// The layout of the window Korvan, with captions wide enough for "Nordwert (m)"; the captions
// are those of the direction Gauss-Krüger → UTM and change with it.
// clang-format off
const ConversionLayout kLayout{
    "UTM", 5445, 2145, true,
    {{
        // caption       caption place           start text      box place               reading
        {"Y-GK (m)",     {540, 180, 1170, 255},  "3564087.91",   {1740, 120, 1335, 285}, TextRules::StrictTextToNumber},
        {"X-GK (m)",     {540, 480, 1170, 255},  "5993949.046",  {1755, 450, 1335, 285}, TextRules::StrictTextToNumber},
        {"Z-GK (m)",     {540, 810, 1170, 255},  "28.59",        {1755, 780, 1335, 285}, TextRules::StrictTextToNumber},
    }},
    {{
        // caption          caption place           label place              degrees
        {"Ostwert (m)",     {540, 1170, 1170, 195}, {1785, 1125, 1845, 285}, false},
        {"Nordwert (m)",    {540, 1500, 1170, 195}, {1785, 1455, 1845, 285}, false},
        {"Höhe (m)",        {540, 1845, 1170, 195}, {1785, 1785, 1845, 285}, false},
    }},
    "GK → WGS84 …", [](ConversionWindow& from) { Korvan::Open(from.SettingsInForce(), &from); },
};

const std::array<const char*, 3> kGaussKruegerCaptions{"Y-GK (m)", "X-GK (m)", "Z-GK (m)"};
const std::array<const char*, 3> kUtmCaptions{"Ostwert (m)", "Nordwert (m)", "Höhe (m)"};

const std::array<ZoneItem, 3> kZoneItems{{
    {"32 (9° Ost)",  32},
    {"33 (15° Ost)", 33},
    {"automatisch",  std::nullopt},
}};
// clang-format on

}  // namespace

UtmWindow::UtmWindow(Settings::InForce& settings, QWidget* parent)
    : ConversionWindow(kLayout, settings, parent) {
    auto* directions = new QActionGroup(this);
    const std::array<const char*, 2> directionTexts{"Richtung GK → UTM", "Richtung UTM → GK"};
    for (std::size_t k = 0; k < MenuDirection.size(); ++k) {
        MenuDirection[k] = new QAction(QString::fromUtf8(directionTexts[k]), this);
        MenuDirection[k]->setCheckable(true);
        directions->addAction(MenuDirection[k]);
        connect(MenuDirection[k], &QAction::triggered, this,
                [this, fromUtm = k == 1] { SetFromUtm(fromUtm); });
    }
    MenuZone = MakeZoneMenu(QStringLiteral("UTM-Zone"), kZoneItems, MenuZoneItem, *this,
                            [this](std::optional<int> zone) { SetUtmZone(zone); });
    MenuZonePrefix = new QAction(QStringLiteral("Ostwert mit Zonenkennung"), this);
    MenuZonePrefix->setCheckable(true);
    connect(MenuZonePrefix, &QAction::toggled, this, &UtmWindow::SetZonePrefix);

    addAction(MakeSeparator(*this));
    addActions({MenuDirection[0], MenuDirection[1]});
    addAction(MakeSeparator(*this));
    addActions({MenuZone->menuAction(), MenuZonePrefix});

    MenuDirection[0]->setChecked(true);
    MenuZoneItem[2]->setChecked(true);
    // The base class knew neither the direction nor its captions.
    ShowHeightCaptions();
    UpdateTitle();
}

UtmWindow* UtmWindow::Open(Settings::InForce& settings, const QWidget* from) {
    return OpenConversionWindow<UtmWindow>(settings, from);
}

UtmWindow* UtmWindow::OpenWith(const std::array<QString, 3>& point, const ConversionWindow& from) {
    UtmWindow* window = Open(from.SettingsInForce(), &from);
    window->SetFromUtm(false);
    window->TakePoint(point);
    window->Cmd_Click(4);
    return window;
}

void UtmWindow::SetFromUtm(bool fromUtm) {
    MenuDirection[fromUtm ? 1 : 0]->setChecked(true);
    if (fromUtm == fromUtm_) return;
    // A fresh result is the same point in the other direction's input.
    const bool fresh = HasFreshResults();
    std::array<QString, 3> point;
    for (std::size_t k = 0; k < point.size(); ++k) point[k] = Lb[k]->Number();

    fromUtm_ = fromUtm;
    lastZone_ = 0;
    ShowCaptions();
    if (fresh) {
        for (std::size_t k = 0; k < point.size(); ++k) Text1[k]->setText(point[k]);
        Cmd_Click(4);
    } else {
        MarkResultsStale();
    }
    UpdateTitle();
}

void UtmWindow::SetUtmZone(std::optional<int> zone) {
    TickZone(kZoneItems, MenuZoneItem, zone);
    if (zone == zone_) return;
    zone_ = zone;
    lastZone_ = 0;
    RecomputeIfReadable();
    UpdateTitle();
}

void UtmWindow::SetZonePrefix(bool prefix) {
    if (prefix == prefix_) return;
    prefix_ = prefix;
    MenuZonePrefix->setChecked(prefix);
    // UTM input reads an easting with or without the zone alike.
    if (!fromUtm_) RecomputeIfReadable();
}

void UtmWindow::ShowCaptions() {
    const auto& in = fromUtm_ ? kUtmCaptions : kGaussKruegerCaptions;
    const auto& out = fromUtm_ ? kGaussKruegerCaptions : kUtmCaptions;
    for (std::size_t k = 0; k < 3; ++k) {
        TextCaption[k]->setText(QString::fromUtf8(in[k]));
        LbCaption[k]->setText(QString::fromUtf8(out[k]));
    }
    ShowHeightCaptions();
}

std::array<QString, 2> UtmWindow::HeightCaptions() const {
    const auto& in = fromUtm_ ? kUtmCaptions : kGaussKruegerCaptions;
    const auto& out = fromUtm_ ? kGaussKruegerCaptions : kUtmCaptions;
    return {QString::fromUtf8(in[2]), QString::fromUtf8(out[2])};
}

ComputedPoint UtmWindow::ComputePoint(const std::array<double, 3>& inputs) const {
    Core::Conversion conversion =
        fromUtm_
            ? ConversionInForce(SettingsInForce(), Core::System::Utm, Core::System::GaussKrueger)
            : ConversionInForce(SettingsInForce(), Core::System::GaussKrueger, Core::System::Utm);
    conversion.utmZone = zone_;
    conversion.utmZonePrefix = prefix_ && !fromUtm_;
    // Gauss-Krüger results in the zone nearest to the point, as a UTM point may lie in any.
    conversion.gkZone = std::nullopt;
    Core::GridCache grids;
    Core::Route route;
    const Core::Point out = Core::ConvertPoint(conversion, inputs, grids, route);
    const int zone = route.utmZone;
    lastZone_ = zone;

    // The map wants latitude and longitude: the UTM side's, by the projection alone.
    Core::Conversion toMap;
    toMap.from = Core::System::Utm;
    toMap.to = Core::System::Geographic;
    toMap.utmZone = zone;
    const Core::Point utm = fromUtm_ ? inputs : out;
    const Core::Point geographic = Core::ConvertPoint(toMap, utm);

    const Core::Point& gaussKrueger = fromUtm_ ? out : inputs;
    return {Core::FixedTexts(conversion.to, out),
            std::array<double, 2>{geographic[0], geographic[1]},
            WithStateHint(
                PlausibilityHint(Core::GaussKruegerPlausibility(gaussKrueger[0], gaussKrueger[1]),
                                 !fromUtm_),
                conversion, route),
            fromUtm_ ? route.to : route.from};
}

Convert::Direction UtmWindow::FileDirection() const {
    return fromUtm_ ? Convert::Direction::UtmToGk : Convert::Direction::GkToUtm;
}

void UtmWindow::ResultsShown() {
    UpdateTitle();
}

QStringList UtmWindow::TitleNotes() const {
    QStringList notes{fromUtm_ ? QStringLiteral("UTM → GK") : QStringLiteral("GK → UTM")};
    if (lastZone_ != 0) {
        notes += QStringLiteral("Zone ") + QString::fromStdString(std::to_string(lastZone_));
    } else if (zone_) {
        notes += QStringLiteral("Zone ") + QString::fromStdString(std::to_string(*zone_));
    } else {
        notes += QStringLiteral("Zone automatisch");
    }
    return notes;
}

}  // namespace Forms
